#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace tessary {

// Closed lists stored as text. Each enumeration declares, next to itself,
//
//     constexpr auto rawValueTable(MyEnum) { return std::to_array<RawValuePair<MyEnum>>({...}); }
//
// listing every case with its stored text in case order. These helpers are the one mapping to and
// from that text: exact, case-sensitive, nothing when no case matches (each reader applies its own
// fallback).
template <typename E> using RawValuePair = std::pair<E, std::string_view>;

template <typename E> QString rawValue(E value)
{
    for (const auto &[item, text] : rawValueTable(E {}))
        if (item == value)
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
    return {};
}

template <typename E> std::optional<E> fromRawValue(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view wanted(utf8.constData(), size_t(utf8.size()));
    for (const auto &[item, raw] : rawValueTable(E {}))
        if (raw == wanted)
            return item;
    return std::nullopt;
}

template <typename E> QList<E> allCases()
{
    QList<E> cases;
    for (const auto &entry : rawValueTable(E {}))
        cases.append(entry.first);
    return cases;
}

} // namespace tessary
