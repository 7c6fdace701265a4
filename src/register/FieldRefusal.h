#pragma once

#include <QString>

namespace veldra {

// A form field that keeps a dialog from submitting: the field's key and the
// short message shown under it.
struct FieldRefusal
{
    QString field;
    QString message;

    bool operator==(const FieldRefusal &) const = default;
};

} // namespace veldra
