#pragma once

#include <QString>

namespace veldra {

// One wording of a register's empty state; no button when buttonText is empty.
struct EmptyWording
{
    QString icon;
    QString title;
    QString text;
    QString buttonText;
};

} // namespace veldra
