#pragma once

#include "host/HostValues.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace veldra {

// Outcome of a host command: either the answer or one French error text.
template <class T> struct HostResult
{
    std::optional<T> value;
    QString error;

    bool ok() const { return value.has_value(); }

    static HostResult success(T answer) { return HostResult{std::move(answer), QString()}; }
    static HostResult failure(QString text) { return HostResult{std::nullopt, std::move(text)}; }

    // The answer as the interface receives it: the JSON value on success,
    // else the error text as a JSON string (use ok() to tell them apart).
    QJsonValue json() const { return ok() ? toJson(*value) : QJsonValue(error); }
};

// Commands whose only answer is "done" (JSON null).
using HostDone = HostResult<std::monostate>;

} // namespace veldra
