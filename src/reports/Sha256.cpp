/*
 * Computes a SHA-256 piece by piece through one of two engines, chosen in the constructor and kept
 * for the object's life: an engaged qtHash means Qt, otherwise the OpenSSL context is in use.
 */
#include "reports/Sha256.h"

#include <QCryptographicHash>

#ifdef VELDRA_HAVE_OPENSSL_CRYPTO
#include <openssl/evp.h>
#endif

#include <optional>

namespace veldra {

struct Sha256::State
{
#ifdef VELDRA_HAVE_OPENSSL_CRYPTO
    EVP_MD_CTX *context = nullptr;
    ~State()
    {
        // Accepts null, which is what the Qt fallback leaves here.
        EVP_MD_CTX_free(context);
    }
#endif
    std::optional<QCryptographicHash> qtHash;
};

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{
#ifdef VELDRA_HAVE_OPENSSL_CRYPTO
    m_state->context = EVP_MD_CTX_new();
    if (m_state->context && EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr) == 1)
        return;
    EVP_MD_CTX_free(m_state->context);
    // Without this reset ~State() would free the context a second time.
    m_state->context = nullptr;
#endif
    m_state->qtHash.emplace(QCryptographicHash::Sha256);
}

// Defined here because unique_ptr needs the complete State to delete it.
Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView data)
{
    if (m_state->qtHash) {
        m_state->qtHash->addData(data);
        return;
    }
#ifdef VELDRA_HAVE_OPENSSL_CRYPTO
    EVP_DigestUpdate(m_state->context, data.data(), size_t(data.size()));
#endif
}

QByteArray Sha256::hexDigest()
{
    if (m_state->qtHash)
        return m_state->qtHash->result().toHex();
#ifdef VELDRA_HAVE_OPENSSL_CRYPTO
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Finalises the context, so call hexDigest() once, after the last addData().
    EVP_DigestFinal_ex(m_state->context, digest, &length);
    return QByteArray(reinterpret_cast<const char *>(digest), qsizetype(length)).toHex();
#else
    return QByteArray();
#endif
}

} // namespace veldra
