#pragma once

#include <QByteArrayMatcher>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

namespace veldra {

// The text typed in a register's search field: trimmed and lower-cased once,
// then matched against pre-built haystacks (see searchHaystack). An empty query
// matches everything. A register whose search takes the text as typed keeps
// its spaces: " pompe" then finds "… pompe" but not "pompe" at the start.
class SearchQuery
{
public:
    enum class Spaces { Trimmed, AsTyped };

    SearchQuery() = default;
    explicit SearchQuery(const QString &typed, Spaces spaces = Spaces::Trimmed);

    bool isEmpty() const { return m_needle.isEmpty(); }
    const QString &needle() const { return m_needle; }

    // The haystack must already be lower-cased.
    bool matches(const QString &lowerHaystack) const;
    // The same for a haystack lower-cased in UTF-8 (appendLowerUtf8).
    bool matchesUtf8(QByteArrayView lowerHaystack) const;
    // Builds the haystack from the fields; for one-off checks.
    bool matchesFields(const QStringList &fields) const;

private:
    QString m_needle;
    QStringMatcher m_matcher;
    QByteArrayMatcher m_utf8Matcher;
};

} // namespace veldra
