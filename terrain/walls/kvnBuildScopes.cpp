#include "kvnBuildScopes.h"

#include "OdError.h"

#include <Standard_Failure.hxx>
#include <Standard_Type.hxx>

#include <exception>

QString kvnRunBuildStage(const std::function<void()>& stage)
{
  QString failure;
  try
  {
    stage();
    return failure;
  }
  catch (const Standard_Failure& e)
  {
    failure = QString::fromUtf8(e.GetMessageString());
    if (failure.isEmpty())
      failure = QString::fromLatin1(e.DynamicType()->Name());
  }
  catch (const OdError& e)
  {
    failure = e.description().toQString();
  }
  catch (const std::exception& e)
  {
    failure = QString::fromUtf8(e.what());
  }
  catch (...)
  {
  }
  if (failure.isEmpty())
    failure = QStringLiteral("unknown error");
  return failure;
}
