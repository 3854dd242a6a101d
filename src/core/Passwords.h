#pragma once
// Operator passwords are stored as salted Argon2id hashes (libsodium's crypto_pwhash_str), never
// as the typed text: a copy of the database gives nobody the operators' passwords.
//
// Defined inline: the schema library (below the window library) hashes admin's first password
// when it creates the database, and the windows verify and change passwords; an inline
// definition serves both without a link-order dependency between the two libraries.

#include <QByteArray>
#include <QString>
#include <mutex>
#include <sodium.h>
#include <stdexcept>

namespace core {

namespace detail {
inline void InitSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  });
}
}  // namespace detail

// The work a new hash costs: the program always uses libsodium's interactive level (about 0.1 s
// and 64 MiB per hash). A stored hash names its own cost, so verifying follows whatever cost
// made it; a test that logs in hundreds of times may lower the cost of the hashes it makes.
struct PasswordHashCost {
  unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
};
inline PasswordHashCost& NewHashCost() {
  static PasswordHashCost cost;
  return cost;
}

// The storable hash of a password ("$argon2id$..."); throws std::runtime_error when the
// hashing library cannot work (out of memory).
inline QString HashPassword(const QString& plain) {
  detail::InitSodium();
  const QByteArray utf8 = plain.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  const PasswordHashCost cost = NewHashCost();
  if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), cost.opsLimit,
                        cost.memLimit) != 0)
    throw std::runtime_error("password hashing failed (out of memory)");
  return QString::fromLatin1(out);
}

// True when plain is the password the stored hash was made from; false for anything that is
// not such a hash (an empty or a plain-text value never verifies).
inline bool VerifyPassword(const QString& plain, const QString& stored) {
  detail::InitSodium();
  const QByteArray hash = stored.toLatin1();
  // crypto_pwhash_str_verify reads a NUL-terminated string of at most STRBYTES.
  if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES || !hash.startsWith("$argon2")) return false;
  const QByteArray utf8 = plain.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                  static_cast<unsigned long long>(utf8.size())) == 0;
}

}  // namespace core
