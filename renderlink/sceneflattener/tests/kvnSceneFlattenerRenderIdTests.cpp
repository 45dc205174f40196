// In a program of its own: the ids depend on the first use of the generator
// in the process.
#include "kvnSceneFlattener.h"

#include <QRandomGenerator64>

#include <gtest/gtest.h>

TEST(kvnSceneFlattenerRenderIdTest, SameSequenceEveryRun)
{
  QRandomGenerator64 expected(quint32(1));
  EXPECT_EQ(kvnSceneFlattener::createUniqueEntityId("Oak"), "RND" + QString::number(expected.generate()) + "Oak");
  EXPECT_EQ(kvnSceneFlattener::createUniqueEntityId(""), "RND" + QString::number(expected.generate()));
}
