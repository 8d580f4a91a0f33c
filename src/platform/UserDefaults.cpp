/*
 * Keeps settings as a JSON object in memory, backed by a file that several processes may write.
 * The typed getters fetch one value through object() and convert it outside the mutex. Setters,
 * remove() and clear() pass an edit to commit(), which re-reads the file under a cross-process
 * lock, applies the edit, writes the result and has adopt() swap it into memory. Log lines and
 * change signals go out only after m_mutex is released, so their receivers can read settings
 * again.
 */
#include "platform/UserDefaults.h"

#include "core/JsonSalvage.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessary {

namespace {

// JSON has no type for bytes or dates, so each is stored as an object with one tagged member, such
// as {"$data": "AQI="} for the bytes 1 and 2.
const QString kDataTag = QStringLiteral("$data");
const QString kDateTag = QStringLiteral("$date");

std::optional<QByteArray> taggedData(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Exactly one member is required, so an ordinary object that merely contains the tag among
    // other keys is not taken for bytes.
    if (object.size() != 1 || !object.value(kDataTag).isString())
        return std::nullopt;
    return QByteArray::fromBase64(object.value(kDataTag).toString().toLatin1());
}

std::optional<QDateTime> taggedDate(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    if (object.size() != 1 || !object.value(kDateTag).isString())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(object.value(kDateTag).toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Lenient reading behind integerValue() and doubleValue(): true is 1, " 42 " is 42, and "12abc",
// null, lists and objects are 0.
double numericReading(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

const QString logCategory = QStringLiteral("Settings");

// What happened to the file, logged once the settings' own lock is let go: the log's sink may read
// settings itself (the activity log does).
struct Note
{
    ActivityType level;
    QString text;
};
using Notes = QList<Note>;

void deliver(const Notes &notes)
{
    for (const Note &note : notes)
        Log::write(logCategory, note.text, note.level);
}

// ---- The lock every writer of the file takes ----

// An exclusive flock(2) on a lock file beside the settings, held for the life of the object. The
// system drops it when its holder dies, so a crashed writer never blocks the others.
class WriterLock
{
public:
    WriterLock(const QString &settingsPath, Notes &notes)
    {
        // The lock sits on a separate file because each save replaces the settings file by a
        // rename; a lock on the old file would not stop a writer that opens the new one.
        const QByteArray path = QFile::encodeName(settingsPath + QStringLiteral(".lock"));
        // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy
        // would hold the lock after this object is gone.
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            notes.append({ ActivityType::warning,
                QStringLiteral("The settings lock %1 could not be opened (%2); writing without it.")
                    .arg(QFile::decodeName(path), QString::fromLocal8Bit(strerror(errno))) });
            return;
        }
        // A signal can interrupt the blocking wait, so it is resumed on EINTR.
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~WriterLock()
    {
        // Closing the descriptor releases the lock. The lock file stays on disk: deleting it could
        // leave two writers holding locks on different files of the same name.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

private:
    int m_fd = -1;
};

struct Contents
{
    QJsonObject values;
    // Tells commit() to keep a copy before replacing the file. Also set when the file exists but
    // cannot be opened.
    bool damaged = false;
};

// What the file holds now: all of it, or what could be salvaged from a damaged file.
Contents readSettings(const QString &path, Notes &notes)
{
    QFile file(path);
    // A missing file counts as empty and undamaged, so the first commit() creates it without
    // calling keepAside().
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        // Not replaced either: keepAside() cannot copy what cannot be read.
        notes.append({ ActivityType::warning,
            QStringLiteral("The settings file %1 could not be read: %2").arg(path, file.errorString()) });
        return { {}, true };
    }
    const QByteArray text = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError && document.isObject())
        return { document.object(), false };

    // Settings keep only whole values, up to the first damage: a cut list would change what it means.
    const JsonSalvage::Options wholeValues { .salvageListElements = false, .skipDamagedValues = false };
    Contents salvaged { JsonSalvage::salvageObject(text, wholeValues).object, true };
    // Valid JSON can end up here too, for example a file holding only a list.
    const QString problem = error.error == QJsonParseError::NoError
        ? QStringLiteral("it does not hold an object")
        : QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
    notes.append({ ActivityType::warning,
        QStringLiteral("The settings file %1 is damaged (%2); %3 settings were recovered from it.")
            .arg(path, problem)
            .arg(salvaged.values.size()) });
    return salvaged;
}

// Copies a damaged file to "<name>.damaged-<time>.<suffix>" beside it, before it is replaced.
bool keepAside(const QString &path, Notes &notes)
{
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString aside = stem + suffix;
    // Damaged copies made within the same second get "-2", "-3" and so on before the suffix, since
    // QFile::copy() does not overwrite an existing file.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = stem + u'-' + QString::number(n) + suffix;
    if (!QFile::copy(path, aside)) {
        notes.append({ ActivityType::error,
            QStringLiteral("The damaged settings file %1 could not be kept aside, so it is not replaced; changes "
                           "stay in memory only.")
                .arg(path) });
        return false;
    }
    notes.append({ ActivityType::warning, QStringLiteral("The damaged settings file was kept as %1").arg(aside) });
    return true;
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    load();
}

UserDefaults &UserDefaults::standard()
{
    return SharedInstance<UserDefaults>::get();
}

QString UserDefaults::standardFilePath()
{
    return AppPaths::configFolder() + QStringLiteral("/defaults.json");
}

QString UserDefaults::filePath() const
{
    return m_filePath;
}

// Fills memory without emitting change signals, unlike reload(). No writer lock is needed for
// reading: a save replaces the file in one step, so a reader meets either the old text or the new.
void UserDefaults::load()
{
    Notes notes;
    {
        QMutexLocker lock(&m_mutex);
        m_values = readSettings(m_filePath, notes).values;
    }
    if (notes.isEmpty())
        return;
    // This object may be built inside the start-up of the very sink that would log the lines (the
    // activity log reads its settings from here): they go out from the event loop instead.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [notes] { deliver(notes); }, Qt::QueuedConnection);
    else
        deliver(notes);
}

void UserDefaults::reload()
{
    Notes notes;
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        changed = adopt(readSettings(m_filePath, notes).values);
    }
    deliver(notes);
    announce(changed);
}

// The read, edit and write form one step under both locks, so two processes setting different keys
// keep each other's values. Returns every key that now differs from this object's memory,
// including those another process changed; the caller announces them.
QStringList UserDefaults::commit(const std::function<void(QJsonObject &)> &change)
{
    Notes notes;
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        // The folder must exist before WriterLock, which creates its lock file there.
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
        WriterLock writers(m_filePath, notes);
        // Starts from the file and not from m_values, which may lack what other processes wrote
        // since the last read.
        const Contents current = readSettings(m_filePath, notes);
        QJsonObject next = current.values;
        change(next);
        // An edit that changes nothing causes no write, but a damaged file is rewritten even then,
        // provided keepAside() has saved a copy first.
        if ((next != current.values || current.damaged) && (!current.damaged || keepAside(m_filePath, notes))) {
            // QSaveFile writes to a temporary file and renames it on commit(); if any step fails,
            // the previous settings file stays in place.
            QSaveFile file(m_filePath);
            const bool written = file.open(QIODevice::WriteOnly)
                && file.write(QJsonDocument(next).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
            if (!written)
                notes.append({ ActivityType::warning,
                    QStringLiteral("The settings file %1 could not be written: %2")
                        .arg(m_filePath, file.errorString()) });
        }
        // Memory takes the edited values even when the write failed, so this process sees its own
        // change until the file is next read.
        changed = adopt(next);
    }
    deliver(notes);
    return changed;
}

// Call with m_mutex held. With {a:1, b:2} in memory and {b:3, c:4} arriving, the result is b, c,
// a: changed and added keys first, then removed ones.
QStringList UserDefaults::adopt(const QJsonObject &values)
{
    QStringList changed;
    // A key missing from memory reads as undefined, which differs from any stored value, null
    // included, so added keys are caught here.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (m_values.value(it.key()) != it.value())
            changed.append(it.key());
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        if (!values.contains(it.key()))
            changed.append(it.key());
    m_values = values;
    return changed;
}

// Call without m_mutex held, because directly connected slots run inside this loop and may use the
// settings.
void UserDefaults::announce(const QStringList &keys)
{
    for (const QString &key : keys)
        Q_EMIT changed(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

// Returns a copy taken under the mutex, so callers can convert it after the lock is gone.
std::optional<QJsonValue> UserDefaults::object(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return it.value();
}

// Text is judged by its first character after leading spaces, one sign and zeros: " +007" stops at
// 7 and is true, "yes" is true, while "-0", "no" and the empty string are false. "0.5" stops at
// the point and is false, though the number 0.5 is true.
bool UserDefaults::booleanReading(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (!value.isString())
        return false;
    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

bool UserDefaults::boolValue(const QString &key) const
{
    const auto value = object(key);
    return value && booleanReading(*value);
}

qint64 UserDefaults::integerValue(const QString &key) const
{
    const auto value = object(key);
    if (!value)
        return 0;
    const double reading = numericReading(*value);
    // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. Text such as "inf" or "nan"
    // can parse as a number, and converting that to an integer is undefined, hence the check.
    return std::isfinite(reading) ? qint64(reading) : 0;
}

double UserDefaults::doubleValue(const QString &key) const
{
    const auto value = object(key);
    return value ? numericReading(*value) : 0;
}

// Strict counterpart of boolValue(): tells a stored false from a missing key, and does not convert
// numbers or text.
std::optional<bool> UserDefaults::storedBool(const QString &key) const
{
    const auto value = object(key);
    if (!value || !value->isBool())
        return std::nullopt;
    return value->toBool();
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const auto value = object(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    const auto value = object(key);
    if (!value || !value->isDouble())
        return std::nullopt;
    return value->toDouble();
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const auto value = object(key);
    return value ? taggedData(*value) : std::nullopt;
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    const auto value = object(key);
    return value ? taggedDate(*value) : std::nullopt;
}

std::optional<QStringList> UserDefaults::stringList(const QString &key) const
{
    const auto value = object(key);
    if (!value || !value->isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : value->toArray()) {
        // One element that is not text rejects the whole list, so callers never get a shortened
        // one. An empty list is a valid result.
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

// Storing an equal value writes nothing to an undamaged file, yet may still announce keys other
// processes changed. An undefined value removes the key, as QJsonObject::insert() does.
void UserDefaults::setValue(const QString &key, const QJsonValue &value)
{
    announce(commit([&](QJsonObject &values) { values.insert(key, value); }));
}

void UserDefaults::setBool(const QString &key, bool value)
{
    setValue(key, QJsonValue(value));
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    setValue(key, QJsonValue(value));
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    setValue(key, QJsonValue(value));
}

void UserDefaults::setDouble(const QString &key, double value)
{
    setValue(key, QJsonValue(value));
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    setValue(key, QJsonObject { { kDataTag, QString::fromLatin1(value.toBase64()) } });
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    // Stored in UTC so the text names the same moment whatever time zone it is read in; date()
    // therefore returns UTC.
    setValue(key, QJsonObject { { kDateTag, value.toUTC().toString(Qt::ISODateWithMs) } });
}

void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    setValue(key, QJsonArray::fromStringList(value));
}

void UserDefaults::remove(const QString &key)
{
    announce(commit([&](QJsonObject &values) { values.remove(key); }));
}

void UserDefaults::clear()
{
    // Empties the object read from the file, so keys this process had not yet seen go too.
    announce(commit([](QJsonObject &values) { values = {}; }));
}

} // namespace tessary
