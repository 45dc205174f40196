// Every kept input of every fuzz target (seeds and regression cases, and the
// inputs too slow to fuzz in fuzz/tests/inputs) run through the target's
// body in the ordinary build: a fault found once stays found.
#include "kvnFuzzBodies.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <set>

class FuzzCorpus : public ::testing::TestWithParam<const kvnFuzzTarget*>
{
};

TEST_P(FuzzCorpus, EveryKeptInputRunsThroughItsReader)
{
  const kvnFuzzTarget* pTarget = GetParam();
  const QDir dir(QStringLiteral(KVN_FUZZ_CORPUS "/") + QLatin1String(pTarget->name));
  const QDir slow(QStringLiteral(KVN_FUZZ_INPUTS "/") + QLatin1String(pTarget->name));
  QStringList files;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
    files << dir.filePath(name);
  EXPECT_FALSE(files.isEmpty()) << "no corpus for " << pTarget->name;
  for (const QString& name : slow.entryList(QDir::Files, QDir::Name))
    files << slow.filePath(name);
  for (const QString& path : files)
  {
    SCOPED_TRACE(path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(pTarget->body(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
  }
}

namespace
{
std::vector<const kvnFuzzTarget*> allTargets()
{
  std::vector<const kvnFuzzTarget*> out;
  for (const kvnFuzzTarget* p = kvnFuzzTargets(); p->name; ++p)
    out.push_back(p);
  return out;
}
} // namespace

// The targets come from fuzz/targets; a kept folder no target reads is a target left out of it.
TEST(FuzzCorpusFolders, EachIsTheCorpusOfATarget)
{
  std::set<QString> names;
  for (const kvnFuzzTarget* p = kvnFuzzTargets(); p->name; ++p)
    EXPECT_TRUE(names.insert(QLatin1String(p->name)).second) << "listed twice: " << p->name;
  const QDir corpus(QStringLiteral(KVN_FUZZ_CORPUS));
  ASSERT_TRUE(corpus.exists());
  for (const QString& folder : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    EXPECT_EQ(names.count(folder), 1u) << "no target for fuzz/corpus/" << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(allTargets()),
                         [](const ::testing::TestParamInfo<const kvnFuzzTarget*>& info) {
                           return std::string(info.param->name);
                         });
