#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>

#include <cmath>

namespace tessary {

namespace {

const QString kDataTag = QStringLiteral("$data");
const QString kDateTag = QStringLiteral("$date");

std::optional<QByteArray> taggedData(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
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

} // namespace

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    load();
}

UserDefaults &UserDefaults::standard()
{
    static UserDefaults *instance = new UserDefaults(AppPaths::configFolder() + QStringLiteral("/defaults.json"));
    return *instance;
}

QString UserDefaults::filePath() const
{
    return m_filePath;
}

void UserDefaults::load()
{
    QMutexLocker lock(&m_mutex);
    m_values = {};
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (document.isObject())
        m_values = document.object();
}

void UserDefaults::reload()
{
    load();
}

void UserDefaults::persistLocked() const
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    file.commit();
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

std::optional<QJsonValue> UserDefaults::object(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return it.value();
}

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
    return std::isfinite(reading) ? qint64(reading) : 0;
}

double UserDefaults::doubleValue(const QString &key) const
{
    const auto value = object(key);
    return value ? numericReading(*value) : 0;
}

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
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

void UserDefaults::setValue(const QString &key, const QJsonValue &value)
{
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_values.constFind(key);
        if (it != m_values.constEnd() && it.value() == value)
            return;
        m_values.insert(key, value);
        persistLocked();
    }
    Q_EMIT changed(key);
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
    setValue(key, QJsonObject {{kDataTag, QString::fromLatin1(value.toBase64())}});
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    setValue(key, QJsonObject {{kDateTag, value.toUTC().toString(Qt::ISODateWithMs)}});
}

void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    setValue(key, QJsonArray::fromStringList(value));
}

void UserDefaults::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_values.contains(key))
            return;
        m_values.remove(key);
        persistLocked();
    }
    Q_EMIT changed(key);
}

void UserDefaults::clear()
{
    QStringList removed;
    {
        QMutexLocker lock(&m_mutex);
        removed = m_values.keys();
        m_values = {};
        persistLocked();
    }
    for (const QString &key : removed)
        Q_EMIT changed(key);
}

} // namespace tessary
