#pragma once

#include "host/HostResult.h"

#include <QByteArray>
#include <QByteArrayView>

namespace veldra {

// Standard Base64 (RFC 4648, alphabet A–Z a–z 0–9 + /) with "=" padding, read
// strictly: no blanks, no other alphabet, complete groups of four, padding
// only at the end and unused bits at zero. Refusals are described in French.
class StrictBase64
{
public:
    static HostResult<QByteArray> decode(QByteArrayView text);
};

} // namespace veldra
