/*
 * Reads the number held in a record code and builds the code that follows the highest one. Numbers
 * stay decimal texts without leading zeros, which lessThan relies on when it compares lengths
 * first. nextCode keeps two maxima while it walks the records, one for codes read as stored bytes
 * and one for codes read through codeNumber, and merges them before adding one.
 */
#include "core/Codes.h"

#include <algorithm>

namespace veldra {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits without leading zeros; "0" for none.
QString normalised(QStringView digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    return first == digits.size() ? QStringLiteral("0") : digits.mid(first).toString();
}

// A single character other than an ASCII digit turns the whole text into "0", so a sign or an
// inner space is enough to discard the number.
QString wholeNumberOrZero(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return QStringLiteral("0");
    }
    return normalised(text);
}

// Compares two normalised decimal texts.
bool lessThan(const QString &a, const QString &b)
{
    // With no leading zeros the longer text is the larger number: "9" comes before "10", which a
    // plain text comparison would reverse.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

QString plusOne(QString digits)
{
    // Carries from the right: "1299" becomes "1300", while "999" runs out of digits as "000" and
    // gets a "1" in front.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != u'9') {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

} // namespace

QString codeNumber(const QString &code, const QString &prefix, CodeReading reading)
{
    const QString marker = prefix + u'-';
    switch (reading) {
    case CodeReading::TrailingDigits: {
        qsizetype start = code.size();
        while (start > 0 && isAsciiDigit(code.at(start - 1)))
            --start;
        return normalised(QStringView(code).mid(start));
    }
    case CodeReading::AllDigits: {
        QString digits;
        for (const QChar c : code) {
            if (isAsciiDigit(c))
                digits += c;
        }
        return normalised(digits);
    }
    case CodeReading::DigitsAfterPrefix: {
        const qsizetype at = code.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at < 0)
            return QStringLiteral("0");
        const qsizetype start = at + marker.size();
        qsizetype end = start;
        while (end < code.size() && isAsciiDigit(code.at(end)))
            ++end;
        return normalised(QStringView(code).mid(start, end - start));
    }
    case CodeReading::LastPart:
        // Without a hyphen lastIndexOf gives -1, so the part starts at 0 and the whole code is
        // read.
        return wholeNumberOrZero(QStringView(code).mid(code.lastIndexOf(u'-') + 1));
    case CodeReading::WithoutPrefix: {
        QString rest = code;
        const qsizetype at = rest.indexOf(marker);
        // A code without the marker is judged whole, so "0012" still reads 12.
        if (at >= 0)
            rest.remove(at, marker.size());
        return wholeNumberOrZero(rest);
    }
    }
    return QStringLiteral("0");
}

QString nextCode(const RecordList &records, const QString &prefix, CodeReading reading)
{
    static const RecordKey codeKey(u"code");
    QString highest = QStringLiteral("0");
    // The usual reading works on the stored bytes in place: the trailing
    // ASCII digits of a code are the same bytes in its UTF-8, so a large
    // register is read without a text per record. Codes written with
    // escapes take the text path.
    QByteArrayView highestStored("0");
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (const Record &record : records) {
        if (reading == CodeReading::TrailingDigits || reading == CodeReading::AllDigits) {
            const std::optional<QByteArrayView> raw = record.rawText(codeKey);
            if (!raw)
                continue; // a missing or non-text code reads 0
            // Every digit of the code is the trailing run when the digits
            // stand together ("PRD-0012"); others take the text path.
            qsizetype start = raw->size();
            while (start > 0 && isDigit(raw->at(start - 1)))
                --start;
            // For AllDigits, "ELV-2024-7" has digits before its last run, so it is left to
            // codeNumber, which joins them into 20247.
            const bool oneRun = reading == CodeReading::TrailingDigits
                || std::none_of(raw->begin(), raw->begin() + start, isDigit);
            if (oneRun && !raw->contains('\\')) {
                while (start < raw->size() && raw->at(start) == '0')
                    ++start;
                const QByteArrayView digits = raw->sliced(start);
                // Same order as lessThan: length, then digits. A code of zeros only leaves nothing
                // here and the maximum stays as it was.
                if (!digits.isEmpty()
                    && (digits.size() > highestStored.size()
                        || (digits.size() == highestStored.size() && highestStored < digits)))
                    highestStored = digits;
                continue;
            }
        }
        const QString number = codeNumber(record.text(codeKey), prefix, reading);
        if (lessThan(highest, number))
            highest = number;
    }
    // Either path may have met the highest number, so the larger of the two maxima counts.
    if (const QString stored = QString::fromLatin1(highestStored); lessThan(highest, stored))
        highest = stored;
    const QString next = plusOne(highest);
    // "13" gets two zeros and gives PREFIX-0013; from five digits on the padding count would be
    // negative and is held at 0.
    return prefix % u'-' % QString(qMax<qsizetype>(0, 4 - next.size()), u'0') % next;
}

} // namespace veldra
