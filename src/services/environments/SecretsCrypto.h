#pragma once

#include <QByteArray>

#include <optional>

namespace tessary {

// AES-256-GCM in its single-buffer box form: a 12-byte nonce, the ciphertext, then the 16-byte tag; no
// associated data. The box is 28 bytes longer than the plain text.
namespace SecretsCrypto {

inline constexpr qsizetype keyLength = 32;
inline constexpr qsizetype nonceLength = 12;
inline constexpr qsizetype tagLength = 16;
inline constexpr qsizetype boxOverhead = nonceLength + tagLength;

// 32 bytes from the system's secure random source; nothing if it fails.
std::optional<QByteArray> randomKey();

// Seals under a fresh random nonce; nothing when the key is not 32 bytes or the cipher fails.
std::optional<QByteArray> sealBox(const QByteArray &key, const QByteArray &plain);

// Opens a box; nothing when it is shorter than 28 bytes, the key is not 32 bytes or the tag does not match
// (wrong key, altered or truncated data).
std::optional<QByteArray> openBox(const QByteArray &key, const QByteArray &box);

} // namespace SecretsCrypto

} // namespace tessary
