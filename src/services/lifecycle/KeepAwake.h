#pragma once

#include <QString>

namespace tessary {

// Keeps the computer from idle sleep while held. One hold at a time: `begin` while held replaces the
// reason, `end` while not held does nothing. A missing or refusing system service is not an error for
// the caller; the hold simply has no effect.
class KeepAwake
{
public:
    virtual ~KeepAwake() = default;

    virtual void begin(const QString &reason) = 0;
    virtual void end() = 0;
    virtual bool isHeld() const = 0;
};

} // namespace tessary
