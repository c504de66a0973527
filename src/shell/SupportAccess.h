// The support access code that opens the support-only fields. Cadenzo.ini keeps only a salted
// PBKDF2 hash of it; the typed code is compared in constant time and never logged or shown.
#pragma once

#include <QString>

struct SupportCodeDigest {
    QString salt;  // base64
    QString hash;  // base64
};

// A fresh random salt and the hash of the code under it.
SupportCodeDigest DigestSupportCode(const QString& code);

// Whether the typed code is the one the salt and hash were made from. An empty code, salt or hash
// never matches.
bool SupportCodeMatches(const QString& typed, const QString& salt, const QString& hash);

// Asks for the code in a masked input box (prompt "Password:", empty title, no default text) and
// tells whether it matches the code in Cadenzo.ini. Cancel counts as an empty answer.
bool AskForSupportAccess();

// Writes the digest of the code into the [Support] section of the ini file, keeping the rest of the
// file (comments included) as it is. Throws for an empty code or when the file cannot be written.
void StoreSupportCode(const QString& iniPath, const QString& code);
