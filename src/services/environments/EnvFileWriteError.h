#pragma once

#include <QString>

namespace tessary {

// Why a .env file was not changed: the file may not be touched, a variable cannot be written into it, or
// the file system refused the write. The file is always left as it was.
struct EnvFileWriteError
{
    QString path; // the file concerned; empty when the text itself could not be changed
    QString description; // the whole sentence shown to the user

    QString message() const;
    bool operator==(const EnvFileWriteError &) const = default;
};

} // namespace tessary
