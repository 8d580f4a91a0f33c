#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessary {

// The program's settings: one typed JSON file in the config folder. A key that was never written, a
// key holding another type and a stored false stay distinct. Safe to read and write from any thread;
// every change is written through at once (atomically) and announced by changed(key).
//
// Several processes may write the file: each write takes a lock on "<file>.lock" beside it, reads the
// file again, applies only this change and replaces the file, so no process loses another's keys.
// What the file then holds is what this object reads, and every key that differs from before (another
// process's too) is announced. A damaged file is read as far as it parses: every complete top-level
// key and value is kept, the rest is lost only after the whole file was kept aside as
// "<name>.damaged-<time>.<suffix>" (it is not replaced when that copy cannot be made); both are logged.
//
// Bytes and dates, which JSON lacks, are stored as {"$data": base64} and {"$date": ISO 8601}.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);

    // The instance every service uses: "Tessary/defaults.json" in the user's config folder.
    static UserDefaults &standard();
    // Where the program keeps its settings: "defaults.json" in the config folder.
    static QString standardFilePath();

    QString filePath() const;

    bool contains(const QString &key) const;
    QStringList keys() const;
    // The stored JSON value; nothing when the key is absent.
    std::optional<QJsonValue> object(const QString &key) const;

    // The Boolean reading: a stored Boolean as it is; a number is true when not zero; a text is true
    // when, after leading blanks, a sign and leading zeros, it begins with Y, y, T, t or a digit 1-9.
    // Absent keys and every other type read false.
    bool boolValue(const QString &key) const;
    // The integer reading: numbers truncated, Booleans 0 or 1, texts read as decimal; otherwise 0.
    qint64 integerValue(const QString &key) const;
    // The floating-point reading, with the same conversions as the integer reading.
    double doubleValue(const QString &key) const;

    // Typed reads that give nothing when the key is absent or holds another type.
    std::optional<bool> storedBool(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;

    void setValue(const QString &key, const QJsonValue &value);
    void setBool(const QString &key, bool value);
    void setString(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setData(const QString &key, const QByteArray &value);
    void setDate(const QString &key, const QDateTime &value);
    void setStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);
    // Drops every key (tests start from a fresh store).
    void clear();

    // Rereads the file, e.g. after another process changed it; announces the keys that differ.
    void reload();

    static bool booleanReading(const QJsonValue &value);

Q_SIGNALS:
    void changed(const QString &key);

private:
    void load();
    // Applies `change` to what the file holds now and writes the result, under the file's lock; this
    // object then reads what was written. Returns the keys whose values changed for this object.
    QStringList commit(const std::function<void(QJsonObject &)> &change);
    // Makes `values` what this object reads; returns the keys that differ from before.
    QStringList adopt(const QJsonObject &values);
    void announce(const QStringList &keys);

    QString m_filePath;
    mutable QMutex m_mutex;
    QJsonObject m_values;
};

} // namespace tessary
