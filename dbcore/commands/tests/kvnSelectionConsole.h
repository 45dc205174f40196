#ifndef KVN_SELECTION_CONSOLE_H
#define KVN_SELECTION_CONSOLE_H
// A console that keeps a working selection per drawing, lists open drawings
// and runs the command texts it is handed through the bodies a test names,
// each with the words of the text as its scripted answers.
#include "kvnFakeConsole.h"

#include "ExDbCommandContext.h"
#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdEdInputSource.h"

#include <QMap>

#include <functional>
#include <map>
#include <vector>

class kvnSelectionConsole : public kvnFakeConsole
{
public:
  using Body = void (*)(OdEdCommandContext*);
  std::map<QString, Body> bodies;  // command name -> body run for its texts
  OdDbDatabase* drawing = nullptr;  // the drawing command texts run on
  QList<OdDbDatabase*> open;
  bool keywordMode = false;
  int selectionRefreshes = 0;
  QStringList errors;  // errors the command texts raised or printed
  bool ranOut = false;  // a command text had too few answers

  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override
  {
    OdDbSelectionSetPtr& set = m_sets[db];
    if (set.isNull())
      set = OdDbSelectionSet::createObject(OdDbDatabase::cast(db).get());
    return set;
  }
  void clearSelection(OdRxObject* db) override
  {
    if (!db)
      m_sets.clear();
    else
      m_sets.erase(db);
  }
  void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* set) override
  {
    kvnFakeConsole::setWorkingSelectionSet(db, set);
    m_sets[db] = set;
  }
  void refreshSelection(OdRxObject*) override { ++selectionRefreshes; }
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
  bool keywordPromptMode() const override { return keywordMode; }

  OdDbObjectIdArray selected(OdRxObject* db)
  {
    return workingSelectionSet(db)->objectIdArray();
  }
  void select(OdDbDatabase* db, const OdDbObjectIdArray& ids)
  {
    OdDbSelectionSetPtr set = workingSelectionSet(db);
    set->clear();
    for (const OdDbObjectId& id : ids)
      set->append(id);
  }

  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    OdVariant result = kvnFakeConsole::runCommandNow(command, echo, db);
    const QStringList words = splitWords(command);
    if (words.isEmpty() || !drawing)
      return result;
    const auto found = bodies.find(words.first());
    if (found == bodies.end())
      return result;
    OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject();
    for (int i = 1; i < words.size(); ++i)
      source->appendText(OdString::fromQString(words[i]));
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(source.get(), drawing);
    try
    {
      found->second(context.get());
    }
    catch (const OdEdCancel&)
    {
    }
    catch (const OdEdEmptyInput&)
    {
    }
    catch (const OdError& e)
    {
      errors << e.description().toQString();
    }
    for (const OdString& line : source->errors())
      errors << line.toQString();
    ranOut = ranOut || source->ranOut();
    return result;
  }

  // Words split at blanks; a word in double quotes keeps its blanks ("" is one quote).
  static QStringList splitWords(const QString& text)
  {
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i)
    {
      const QChar c = text[i];
      if (c == QLatin1Char('"'))
      {
        if (quoted && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
        {
          word += c;
          ++i;
        }
        else
          quoted = !quoted;
        any = true;
      }
      else if (c == QLatin1Char(' ') && !quoted)
      {
        if (any)
          words << word;
        word.clear();
        any = false;
      }
      else
      {
        word += c;
        any = true;
      }
    }
    if (any)
      words << word;
    return words;
  }

private:
  std::map<OdRxObject*, OdDbSelectionSetPtr> m_sets;
};

#endif
