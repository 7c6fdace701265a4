#pragma once

#include <QFrame>
#include <QHash>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veldra {

// The search field, the drop-down filters and "Réinitialiser" of a register.
// Each filter's first entry is its default; one changed() signal covers the
// search text and every filter. Widgets: "searchEdit", "<key>Combo",
// "resetButton".
//
//   bar->setSearchPlaceholder(u"Rechercher par nom, code, téléphone, commune…"_s);
//   bar->addFilter(u"statut"_s, u"Filtrer par statut"_s, {u"Tous"_s, u"Actif"_s, u"Inactif"_s});
//   connect(bar, &FilterBar::changed, this, &EleveursScreen::refresh);
//   ... bar->query(), bar->filterValue(u"statut"_s)
class FilterBar : public QFrame
{
    Q_OBJECT
public:
    explicit FilterBar(QWidget *parent = nullptr);

    // The placeholder also serves as accessible name until setSearchLabel.
    void setSearchPlaceholder(const QString &text);
    void setSearchLabel(const QString &accessibleName);
    // A register searched by its filters only shows no search field.
    void setSearchVisible(bool visible);
    QComboBox *addFilter(const QString &key, const QString &label, const QStringList &entries);
    // A line of text after the filters (reference figures, a reminder),
    // wrapped in the width left; "filterNote" by name.
    QLabel *addNote(const QString &text);
    // Replaces a filter's entries; the current entry is kept when still there.
    void setFilterEntries(const QString &key, const QStringList &entries);

    // The search text as typed (the screen trims and lower-cases it).
    QString query() const;
    void setQuery(const QString &text);
    // Current entry of a filter (empty for an unknown key).
    QString filterValue(const QString &key) const;
    int filterIndex(const QString &key) const;
    void setFilterValue(const QString &key, const QString &entry);
    QLineEdit *searchEdit() const { return m_search; }
    QComboBox *filter(const QString &key) const { return m_filters.value(key); }
    QPushButton *resetButton() const { return m_reset; }

public slots:
    // Empties the search and puts every filter back to its first entry.
    void reset();

signals:
    void changed();

private:
    QHBoxLayout *m_layout;
    QLineEdit *m_search;
    QPushButton *m_reset;
    QHash<QString, QComboBox *> m_filters;
    bool m_resetting = false;
};

} // namespace veldra
