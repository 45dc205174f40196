/*
 * Runs a read with the given password and, only when that fails for a wrong password, asks for
 * others through the readiest asker. Any other error passes straight to the caller, from the first
 * read or a retry.
 */
#include "IkvnPasswordAsker.h"

#include "kvnServices.h"

namespace
{
IkvnPasswordAsker* readiestAsker(IkvnPasswordAsker* preferred)
{
  IkvnPasswordAsker* best = nullptr;
  IkvnPasswordAsker::Readiness bestReadiness = IkvnPasswordAsker::Readiness::kCannotAsk;
  const auto consider = [&](IkvnPasswordAsker* asker) {
    if (!asker)
      return;
    const IkvnPasswordAsker::Readiness readiness = asker->passwordReadiness();
    // The strict comparison lets the preferred asker, considered first, win a tie, and leaves out
    // any asker that answers kCannotAsk.
    if (readiness > bestReadiness)
    {
      best = asker;
      bestReadiness = readiness;
    }
  };
  consider(preferred);
  if (IkvnServices* services = IkvnServices::instance())
    for (const QPointer<QObject>& object : services->findServices(QString::fromLatin1(IkvnPasswordAsker::serviceId())))
      consider(kvnObjectAs<IkvnPasswordAsker>(object.data()));
  return best;
}

bool isPasswordError(const OdError& error) { return error.code() == ePasswordIncorrect; }
}

OdDbDatabasePtr kvnReadAskingPassword(const std::function<OdDbDatabasePtr(const OdPassword&)>& read,
                                      const QString& drawingName, const OdPassword& given,
                                      IkvnPasswordAsker* preferred)
{
  try
  {
    return read(given);
  }
  catch (const OdError& error)
  {
    if (!isPasswordError(error))
      throw;
    IkvnPasswordAsker* asker = readiestAsker(preferred);
    if (!asker)
      throw;
    // At most four reads take place: the given password, then three typed ones. From the second
    // question on, the asker is told that this is a repeat.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
      QString typed;
      if (!asker->askPassword(drawingName, attempt > 0, typed) || typed.isEmpty())
      {
        typed.fill(QLatin1Char(' '));
        asker->tellPasswordDeclined(drawingName);
        throw;
      }
      const OdPassword password = OdString::fromQString(typed);
      typed.fill(QLatin1Char(' '));
      try
      {
        return read(password);
      }
      catch (const OdError& retryError)
      {
        if (!isPasswordError(retryError))
          throw;
      }
    }
    // The inner handler has ended by now, so this rethrows the error of the first read.
    throw;
  }
}
