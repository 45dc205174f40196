#ifndef IKVN_PASSWORD_ASKER_H
#define IKVN_PASSWORD_ASKER_H

// How the program asks for the password of an encrypted drawing: the console
// at its prompt while an "open" typed there waits (a script's next line
// answers), a dialog in the window otherwise. Each registers under the id;
// the one drawing read (kvnReadAskingPassword) asks the readiest.
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include <QString>
#include <QtPlugin>

#include <functional>

class IkvnPasswordAsker
{
public:
  virtual ~IkvnPasswordAsker() = default;

  static constexpr const char* serviceId() { return "kvn.IPasswordAsker[]"; }

  enum class Readiness
  {
    kCannotAsk,
    kDialog,       // a window can ask
    kAtThePrompt,  // the command that reads the drawing waits at the prompt
  };
  virtual Readiness passwordReadiness() const = 0;

  // The password typed for the drawing (shown by its name); afterWrongOne
  // when the last answer was refused. False when the user declined.
  virtual bool askPassword(const QString& drawingName, bool afterWrongOne, QString& answer) = 0;
  // The user declined: the drawing stays closed.
  virtual void tellPasswordDeclined(const QString& drawingName) { (void)drawingName; }
};

Q_DECLARE_INTERFACE(IkvnPasswordAsker, "kvn.IPasswordAsker")

// Reads with read(password): first with the password given, then, while the
// reader refuses it (ePasswordIncorrect), with the answers of the readiest
// asker (preferred first when it can ask, then those registered), three at
// most. Passwords do not depend on letter case (the reader folds them).
// Throws the reader's error when nobody can ask, the user declines, or the
// third answer is wrong; the typed answers are overwritten after use.
OdDbDatabasePtr kvnReadAskingPassword(const std::function<OdDbDatabasePtr(const OdPassword&)>& read,
                                      const QString& drawingName, const OdPassword& given,
                                      IkvnPasswordAsker* preferred = nullptr);

#endif
