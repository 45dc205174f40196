// The conditions of a layer filter's expression, as the filter pages read
// and set them: VARIABLE=="value" joined by AND and OR.
#include "odqLayerPropertyManager.h"

namespace {

// Where the variable's condition starts: the name as a whole word outside
// any value, followed by "=="; -1 when there is none.
int conditionStart(const QString& buffer, const QString& variable)
{
  // Only the wanted name is put in capitals, and the comparison below is case sensitive, so a
  // variable written in small letters in the buffer is not found.
  const QString name = variable.toUpper();
  bool inValue = false;
  for (int i = 0; i < buffer.size(); ++i)
  {
    if (buffer[i] == QLatin1Char('"'))
    {
      inValue = !inValue;
      continue;
    }
    if (inValue || !buffer.midRef(i).startsWith(name))
      continue;
    // Keeps a name from matching the tail of a longer one: COLOR is not found inside VPCOLOR. The
    // "==" test below does the same for longer names that start with it.
    const bool wordStart = i == 0 || !(buffer[i - 1].isLetterOrNumber() || buffer[i - 1] == QLatin1Char('_'));
    if (wordStart && buffer.midRef(i + name.size(), 2) == QLatin1String("=="))
      return i;
  }
  return -1;
}

// The end of the condition starting at p (past its closing quote).
int conditionEnd(const QString& buffer, int p, const QString& variable)
{
  // The 3 skips "==" and the opening quote. For NAME=="A" at 0 the search starts at 7, finds the
  // quote at 8 and returns 9. An unclosed value runs to the end of the buffer.
  const int close = buffer.indexOf(QLatin1Char('"'), p + variable.size() + 3);
  return close < 0 ? buffer.size() : close + 1;
}

void trimJoint(QString& buffer)
{
  buffer = buffer.trimmed();
  auto leading = [&buffer](const char* word, int size) {
    return buffer.leftRef(size).compare(QLatin1String(word), Qt::CaseInsensitive) == 0 &&
           (buffer.size() == size || buffer[size].isSpace());
  };
  if (leading("AND", 3))
    buffer = buffer.mid(3);
  else if (leading("OR", 2))
    buffer = buffer.mid(2);
}

} // namespace

QString expressionValue(const QString& buffer, const QString& variable)
{
  const int p = conditionStart(buffer, variable);
  if (p < 0)
    return QString();
  const int first = buffer.indexOf(QLatin1Char('"'), p + variable.size());
  if (first < 0)
    return QString();
  const int second = buffer.indexOf(QLatin1Char('"'), first + 1);
  return second < 0 ? QString() : buffer.mid(first + 1, second - first - 1);
}

void setExpressionCondition(QString& buffer, const QString& variable, const QString& value)
{
  const QString condition = variable.toUpper() + QStringLiteral("==\"") + value + QLatin1Char('"');
  // An existing condition is replaced in place and keeps its joiner. A new one is appended with
  // AND, which trimJoint strips again when the buffer was empty.
  const int p = conditionStart(buffer, variable);
  if (p >= 0)
    buffer.replace(p, conditionEnd(buffer, p, variable) - p, condition);
  else
    buffer += QStringLiteral(" AND ") + condition;
  trimJoint(buffer);
}

void removeExpressionCondition(QString& buffer, const QString& variable)
{
  const int p = conditionStart(buffer, variable);
  if (p < 0)
    return;
  // The joiner in front goes with the condition: in A=="1" AND B=="2", B starts at 11, so removal
  // starts at 7. Removing A instead leaves a leading AND for trimJoint.
  int start = p;
  if (p >= 5 && buffer.midRef(p - 4, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0)
    start = p - 4;
  else if (p >= 5 && buffer.midRef(p - 3, 2).compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0)
    start = p - 3;
  buffer.remove(start, conditionEnd(buffer, p, variable) - start);
  trimJoint(buffer);
}

QString nextBooleanValue(const QString& buffer, const QString& variable)
{
  // Steps from no condition to True, to False and back to a null string, which is also what
  // expressionValue gives for an absent variable. Any other value counts as absent.
  const QString v = expressionValue(buffer, variable);
  if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("False");
  if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return QString();
  return QStringLiteral("True");
}
