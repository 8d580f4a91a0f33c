/*
 * Seals and opens byte arrays with OpenSSL's EVP interface, keeping no state between calls.
 * sealBox writes nonce, ciphertext and tag into one buffer, and openBox takes the same layout
 * apart by the same fixed lengths, so the two must change together. Each OpenSSL step is checked,
 * and a failure ends in an empty optional without a reason.
 */
#include "services/environments/SecretsCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace tessary::SecretsCrypto {

namespace {

// Lets the unique_ptr release the context on each return path, including the early failures.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

auto *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}
const auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

std::optional<QByteArray> randomKey()
{
    QByteArray key(keyLength, Qt::Uninitialized);
    if (RAND_bytes(bytes(key), int(keyLength)) != 1)
        return std::nullopt;
    return key;
}

std::optional<QByteArray> sealBox(const QByteArray &key, const QByteArray &plain)
{
    // OpenSSL takes lengths as int, so the finished box, plain text plus 28 bytes, must fit into
    // one.
    if (key.size() != keyLength || plain.size() > std::numeric_limits<int>::max() - boxOverhead)
        return std::nullopt;
    // For 5 plain bytes the box has 33: the nonce at 0 to 11, the ciphertext at 12 to 16 and the
    // tag at 17 to 32. GCM does not pad, so the ciphertext is as long as the plain text.
    QByteArray box(nonceLength + plain.size() + tagLength, Qt::Uninitialized);
    unsigned char *nonce = bytes(box);
    unsigned char *cipherText = nonce + nonceLength;
    unsigned char *tag = cipherText + plain.size();
    // A nonce must not repeat under the same key, as that breaks GCM's secrecy and its tag; hence
    // a fresh one for each box.
    if (RAND_bytes(nonce, int(nonceLength)) != 1)
        return std::nullopt;

    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce set. The tag can be fetched only after the final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceLength), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1
        || EVP_EncryptUpdate(context.get(), cipherText, &written, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), cipherText + written, &finalWritten) != 1
        || written + finalWritten != plain.size()
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagLength), tag) != 1)
        return std::nullopt;
    return box;
}

std::optional<QByteArray> openBox(const QByteArray &key, const QByteArray &box)
{
    // A box of exactly 28 bytes passes: it holds an empty ciphertext.
    if (key.size() != keyLength || box.size() < boxOverhead)
        return std::nullopt;
    const qsizetype cipherLength = box.size() - boxOverhead;
    const unsigned char *nonce = bytes(box);
    const unsigned char *cipherText = nonce + nonceLength;
    // OpenSSL takes the expected tag through a non-const pointer; give it a copy.
    QByteArray tag = box.right(tagLength);
    QByteArray plain(cipherLength, Qt::Uninitialized);

    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceLength), nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plain), &written, cipherText, int(cipherLength)) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagLength), bytes(tag)) != 1
        // The tag is checked here; a mismatch fails and the decrypted bytes are thrown away.
        || EVP_DecryptFinal_ex(context.get(), bytes(plain) + written, &finalWritten) != 1
        || written + finalWritten != cipherLength) {
        // Decryption fills this buffer before the tag is checked, so on failure it may hold
        // unverified plain text; it is wiped before its memory is released.
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        return std::nullopt;
    }
    return plain;
}

} // namespace tessary::SecretsCrypto
