#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// What an operation of a module did, for its screen to report: done, refused
// by a check (nothing written), or refused by the store (nothing changed).
// Every operation that changes records gives one back; a screen shows its
// message in one place (RegisterScreen::report) and a form dialog closes on
// it only when it is done.
//
//   Outcome save(const RecordList &breeders, const Record &form)
//   {
//       if (form.text(u"nom"_s).trimmed().isEmpty())
//           return Outcome::refusal(u"Le nom est obligatoire."_s, u"nom"_s);
//       …
//       return Outcome::success(u"Éleveur enregistré."_s, updated, id);
//   }
struct Outcome
{
    enum class Status {
        Done, // made: `records` holds the list it gives (written, or to write for pure rules)
        Refused, // a check stopped it: nothing was written, the form stays open
        WriteFailed, // the store refused the write: nothing changed
    };

    Status status = Status::Refused;
    QString message; // the one text to show, success or not
    RecordList records; // Done: the whole new list of the collection changed
    QString recordId; // the record created, changed or removed, when there is one
    QString field; // Refused: the form field the refusal is about, when there is one

    bool isDone() const { return status == Status::Done; }
    bool isRefused() const { return status == Status::Refused; }
    bool isWriteFailure() const { return status == Status::WriteFailed; }

    static Outcome success(QString message, RecordList records = {}, QString recordId = {})
    {
        return {Status::Done, std::move(message), std::move(records), std::move(recordId), {}};
    }
    static Outcome refusal(QString message, QString field = {})
    {
        return {Status::Refused, std::move(message), {}, {}, std::move(field)};
    }
    static Outcome writeFailure(QString message)
    {
        return {Status::WriteFailed, std::move(message), {}, {}, {}};
    }
    // The usual message of a write the store refused.
    static QString saveErrorMessage() { return QStringLiteral("Erreur : impossible de sauvegarder."); }
};

} // namespace veldra
