#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace veldra {

// SHA-256 fed in pieces. Uses the system's OpenSSL library when the build
// found it (several times faster on processors with SHA instructions, which
// matters for backups of hundreds of megabytes), else Qt's own implementation.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    // The digest as 64 lower-case hexadecimal characters.
    QByteArray hexDigest();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace veldra
