/*
 * Lower-cases the typed text once, then looks for it in haystacks held as UTF-16 or UTF-8; an
 * empty needle matches before either matcher runs.
 */
#include "core/SearchQuery.h"

#include "core/Search.h"

namespace veldra {

// Both matchers are built from m_needle, so it must stay declared before them.
SearchQuery::SearchQuery(const QString &typed, Spaces spaces)
    : m_needle(frenchLower(spaces == Spaces::Trimmed ? typed.trimmed() : typed))
    , m_matcher(m_needle, Qt::CaseSensitive)
    , m_utf8Matcher(m_needle.toUtf8())
{ }

bool SearchQuery::matches(const QString &lowerHaystack) const
{
    return m_needle.isEmpty() || m_matcher.indexIn(lowerHaystack) >= 0;
}

bool SearchQuery::matchesUtf8(QByteArrayView lowerHaystack) const
{
    return m_needle.isEmpty() || m_utf8Matcher.indexIn(lowerHaystack) >= 0;
}

bool SearchQuery::matchesFields(const QStringList &fields) const
{
    return m_needle.isEmpty() || matches(searchHaystack(fields));
}

} // namespace veldra
