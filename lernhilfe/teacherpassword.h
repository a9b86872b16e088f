#pragma once
// The teacher's password, kept only as a salted slow hash (Argon2id from libsodium), so that
// whoever reads the database or the settings learns nothing that opens the overview.

#include <QString>

namespace quobel {

// The hash of a password in libsodium's text form ("$argon2id$v=19$m=…"), with a salt of its
// own; empty if the hash could not be made (too little memory).
QString hashTeacherPassword(const QString& password);
// True when the password is the one that the hash was made of.
bool teacherPasswordMatches(const QString& password, const QString& hash);

} // namespace quobel
