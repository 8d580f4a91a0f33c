#pragma once

#include "platform/SystemLog.h"

namespace tessary::test {

// A system log that takes no lines, for tests that are not about the mirror.
class QuietSystemLog : public SystemLog
{
public:
    bool accepts(Level) const override { return false; }
    void write(Level, const QString &, const QString &) override { }
};

} // namespace tessary::test
