#ifndef KVN_UNDONE_AND_REDONE_H
#define KVN_UNDONE_AND_REDONE_H

// A step typed at the console, then "u" and "redo" as the user types them:
// the drawing after "u" is exactly the one before the step, after "redo"
// exactly the one after it (every model-space object's record and bill).
#include "CBillOfMaterials.h"
#include "kvnBomExport.h"
#include "kvnConsoleService.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace kvn {
namespace testing {

// Every object of model space by class and handle: its record and its bill's rows.
typedef std::map<std::string, std::string> DrawnSite;

// A solid's shape record marks whether the kernel checked it (the third of
// its seven flags, "\n0101000\n"), which any query may set: not compared.
inline std::string withoutCheckedMarks(std::string record)
{
  for (size_t at = record.find('\n'); at != std::string::npos && at + 9 <= record.size(); at = record.find('\n', at + 1))
  {
    bool flags = record[at + 8] == '\n';
    for (size_t i = 1; i <= 7 && flags; ++i)
      flags = record[at + i] == '0' || record[at + i] == '1';
    if (flags)
      record[at + 3] = '0';
  }
  return record;
}

// A solid read back from its text computes its planes' third axis again,
// to the last digits and the sign of a zero: the same solid. Its text is
// compared with every number to 12 digits, without the lengths filed before
// it (an Int64, the bytes' tag and their UInt32 length).
inline std::string withSolidsToTwelveDigits(const std::string& record)
{
  static const std::string kText = "\nCASCADE Topology";
  const size_t kLengths = 13;
  std::string out;
  size_t from = 0;
  for (size_t at = record.find(kText); at != std::string::npos && at >= from + kLengths; at = record.find(kText, from))
  {
    OdUInt32 length = 0;
    std::memcpy(&length, record.data() + at - 4, 4);
    if (length > record.size() - at)
      break;
    out.append(record, from, at - kLengths - from);
    const std::string text = record.substr(at, length);
    for (size_t i = 0; i < text.size();)
    {
      size_t end = text.find_first_of(" \n", i);
      if (end == std::string::npos)
        end = text.size();
      const std::string token = text.substr(i, end - i);
      char* stop = nullptr;
      const double value = std::strtod(token.c_str(), &stop);
      if (!token.empty() && stop && *stop == '\0' && token.find_first_of(".e") != std::string::npos)
      {
        char rounded[32];
        std::snprintf(rounded, sizeof rounded, "%.12g", value == 0.0 ? 0.0 : value);
        out += rounded;
      }
      else
        out += token == "-0" ? std::string("0") : token;
      if (end < text.size())
        out += text[end];
      i = end + 1;
    }
    from = at + length;
  }
  out.append(record, from, std::string::npos);
  return out;
}

inline DrawnSite drawnSite(OdDbDatabase* pDb)
{
  DrawnSite d;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    const std::string key = entity->isA()->name().toQString().toStdString() + " " +
                            entity->objectId().getHandle().ascii().toQString().toStdString();
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    entity->dwgOutFields(filer);
    d[key + " record"] = withSolidsToTwelveDigits(withoutCheckedMarks(
      std::string(reinterpret_cast<const char*>(filer->data()), static_cast<size_t>(filer->length()))));
    if (const CBillOfMaterials* rows = kvnBomOf(entity))
      for (int i = 0; i < rows->rowCount(); ++i)
        d[key + " " + rows->rowAt(i)->name.toQString().toStdString()] = std::to_string(rows->rowAt(i)->value);
  }
  return d;
}

inline void expectSameSite(const DrawnSite& got, const DrawnSite& wanted, const char* when)
{
  for (const auto& w : wanted)
  {
    const auto found = got.find(w.first);
    if (found == got.end())
      ADD_FAILURE() << w.first << " missing " << when;
    else if (found->second != w.second)
      ADD_FAILURE() << w.first << " differs " << when;
  }
  for (const auto& g : got)
    if (!wanted.count(g.first))
      ADD_FAILURE() << g.first << " is there " << when;
}

// "u" then "redo" after the state `after`, which the step made from `before`.
inline void expectUndoneAndRedone(kvnConsoleService* console, OdDbDatabase* pDb, const DrawnSite& before,
                                  const DrawnSite& after)
{
  EXPECT_TRUE(after != before) << console->history().join(QLatin1Char('\n')).toStdString();
  console->clearHistory();
  console->runScript({QStringLiteral("u")});
  expectSameSite(drawnSite(pDb), before, "after u");
  console->runScript({QStringLiteral("redo")});
  const QString history = console->history().join(QLatin1Char('\n'));
  EXPECT_FALSE(history.contains(QStringLiteral("Nothing to redo"))) << history.toStdString();
  EXPECT_FALSE(history.contains(QStringLiteral("Terrain time"))) << "undo and redo bring the terrain back";
  expectSameSite(drawnSite(pDb), after, "after redo");
}

// The same for a step typed as the lines.
inline void expectUndoneAndRedone(kvnConsoleService* console, OdDbDatabase* pDb, const QStringList& lines)
{
  const DrawnSite before = drawnSite(pDb);
  console->clearHistory();
  console->runScript(lines);
  expectUndoneAndRedone(console, pDb, before, drawnSite(pDb));
}

} // namespace testing
} // namespace kvn

#endif
