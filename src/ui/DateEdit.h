#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace veldra {

// A date field that may stay empty: typed as JJ/MM/AAAA or picked in a
// calendar. Its value is the ISO text YYYY-MM-DD, or "" when empty.
class DateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // ISO date when the text is a valid date, "" when empty, otherwise the
    // text as typed (so nothing typed is lost; validity is checked apart).
    QString value() const;
    // Accepts YYYY-MM-DD (shown JJ/MM/AAAA); any other text is shown as is.
    void setValue(const QString &value);
    QDate date() const;
    bool isEmpty() const;
    // Empty or a real date.
    bool isValid() const;
    QLineEdit *lineEdit() const { return m_edit; }

    static QDate parseShown(const QString &text);

signals:
    void changed();

private:
    void openCalendar();

    QLineEdit *m_edit;
    QToolButton *m_button;
};

} // namespace veldra
