// An element path (the first line) and a condition (the rest) from the input
// against a small fixed document.
#include "kvnFuzzBodies.h"

#include "kvnCuiPath.h"

#include <QDomDocument>

// Splits the input at its first newline, so "A\nB" gives path "A" and condition "B"; without a
// newline the whole text is the path and the condition is empty.
int kvnFuzzCuiPath(const uint8_t* data, size_t size)
{
  // Parsed on the first call only; later inputs query the same tree, so nothing here may modify
  // it.
  static QDomDocument document = [] {
    QDomDocument d;
    d.setContent(QStringLiteral("<CustSection><MenuGroup Name='G' a='1' b=''>"
                                "<PopMenu UID='P'><PopMenuItem UID='I' x=\"it's\"/><PopMenuRef pUID='P'/></PopMenu>"
                                "<Toolbar UID='T' not='and'/></MenuGroup></CustSection>"));
    return d;
  }();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  const int newline = text.indexOf(QLatin1Char('\n'));
  const QString path = newline < 0 ? text : text.left(newline);
  const QString condition = newline < 0 ? QString() : text.mid(newline + 1);

  const QList<QDomElement> all = selectElements(document, path, false);
  const QList<QDomElement> first = selectElements(document, path, true);
  // QDomElement compares by node identity, so a different element with equal content still counts
  // as a mismatch.
  if (first.size() > 1 || first.isEmpty() != all.isEmpty() || (!first.isEmpty() && first.first() != all.first()))
    kvnFuzzFail("the first element of a path differs from the first of all");
  if (selectElement(document, path) != (all.isEmpty() ? QDomElement() : all.first()))
    kvnFuzzFail("selectElement is not the first of selectElements");

  for (QDomElement e : {document.documentElement(), document.documentElement().firstChildElement()})
  {
    const bool holds = evaluateCondition(e, condition);
    QString remaining = condition.trimmed();
    QVector<QVariant> stack;
    int steps = 0;
    // Each successful step must shorten the remaining text, which bounds the loop: a condition of
    // 3 characters fails on the fifth successful step.
    while (evaluateConditionStep(e, remaining, stack))
      if (++steps > condition.size() + 1)
        kvnFuzzFail("a condition step took no text");
    (void)holds;
  }
  return 0;
}
