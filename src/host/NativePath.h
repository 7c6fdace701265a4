#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <system_error>

namespace veldra {

// Path of a file for the standard library's file-system calls.
std::filesystem::path toFsPath(const QString &path);

// A file name as text; none when it is not valid text (bytes that are not
// UTF-8 on POSIX, lone surrogates on Windows).
std::optional<QString> fileNameText(const std::filesystem::path &name);

// The system's description of an error code.
QString systemErrorText(const std::error_code &error);

// Creates a folder with its missing parents. Returns the system's description
// of a failure, empty on success.
QString createFolder(const QString &path);

} // namespace veldra
