#pragma once

#include "core/Record.h"

#include <QHash>
#include <QString>

namespace veldra {

// Present animals counted per herd in one pass over the animals, for the
// rows of the register.
class HerdHeadcounts
{
public:
    struct Counts
    {
        int present = 0;
        int females = 0; // `sexe` "Femelle"
        int others() const { return present - females; }
    };

    HerdHeadcounts() = default;
    explicit HerdHeadcounts(const RecordList &animals);

    Counts of(const QString &herdId) const { return m_counts.value(herdId); }

private:
    QHash<QString, Counts> m_counts;
};

} // namespace veldra
