// A JSON file shown as a tree (the project information viewer): a document
// that loads gives a model whose every row can be walked and read.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "QJsonModel.h"

#include <vector>

int kvnFuzzJsonModel(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QJsonModel model;
  if (!model.load(kvnFuzzWrite(QStringLiteral("document.json"), bytes)))
    return 0;
  // Depth first without recursion; the rows of a parsed document are bounded by its size.
  std::vector<QModelIndex> open{QModelIndex()};
  size_t visited = 0;
  while (!open.empty())
  {
    const QModelIndex parent = open.back();
    open.pop_back();
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
      if (++visited > size + 1)
        kvnFuzzFail("more rows than the document has bytes");
      for (int column = 0; column < model.columnCount(parent); ++column)
        model.data(model.index(row, column, parent), Qt::DisplayRole);
      open.push_back(model.index(row, 0, parent));
    }
  }
  return 0;
}
