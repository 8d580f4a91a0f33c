#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

class UserDefaults;

// Which PHP binary this program uses for its own PHP work ("phpBinaryPath"), found in a fixed list of
// places while the setting is empty, and which version it is. Detection runs once per process unless
// forced. The probes run the binary directly with "-v" (off the GUI thread) and need "Shell Command
// Execution"; with it off nothing runs, nothing is stored and the version is none. GUI thread.
class PHPService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> detectedVersion READ detectedVersion NOTIFY detectedVersionChanged)
    Q_PROPERTY(bool isDetecting READ isDetecting NOTIFY isDetectingChanged)

public:
    static constexpr const char *binaryPathKey = "phpBinaryPath";

    static PHPService &shared();

    // `defaults` holds "phpBinaryPath"; the standard settings when not given.
    explicit PHPService(UserDefaults *defaults = nullptr, QObject *parent = nullptr);

    // "8.3.12", or none when no version was read.
    std::optional<QString> detectedVersion() const { return m_detectedVersion; }
    bool isDetecting() const { return m_isDetecting; }

    // One detection: without force, nothing when one was already started in this process.
    QCoro::Task<void> detect(bool force);
    // Looks through the candidates for a binary whose first line of "-v" says "PHP", then the PATH;
    // stores the first found in "phpBinaryPath" and gives the line to log, or nothing.
    QCoro::Task<std::optional<QString>> autoDetectPHPBinary();
    // The "PHP x.y.z" version the binary at the path reports; an empty path means the php on PATH.
    QCoro::Task<std::optional<QString>> phpVersion(QString path);

    // The places looked at, in order.
    static QStringList candidates();

Q_SIGNALS:
    // Emitted on every assignment, as views expect of these two.
    void detectedVersionChanged();
    void isDetectingChanged();

private:
    void setDetecting(bool detecting);
    std::optional<QString> storedPath() const;

    UserDefaults *m_defaults;
    std::optional<QString> m_detectedVersion;
    bool m_isDetecting = false;
    bool m_hasDetected = false;
};

} // namespace tessary
