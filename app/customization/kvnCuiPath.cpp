/*
 * Selects XML elements by a small path language of tag names, '*' wildcards and bracketed
 * conditions. A path is first cut into steps; the tree is then walked depth first, and a child
 * whose tag and condition both fit is either a result or the place where the next step goes on.
 * Conditions are evaluated token by token against one element, with operands and results kept on a
 * stack. A path that cannot be parsed selects nothing and gives no message, while a condition that
 * cannot be parsed counts as false and sends a warning to the host application.
 */
#include "kvnCuiPath.h"

#include "IkvnApplication.h"

#include <QCoreApplication>
#include <QRegularExpression>

// Needs both the application and its host services; lacking either, the text is dropped, so a
// caller cannot rely on the message being seen.
void kvnCuiWarning(const QString& text)
{
  IkvnApplication* app = IkvnApplication::instance();
  OdDbHostAppServices* services = app ? app->drawingHostServices() : nullptr;
  if (services)
    services->warning(app->toOdString(text));
}

// Remembers just the last '*': on a mismatch that star takes one more character and matching
// restarts behind it, so no recursion is needed. With "a*bc" on "abbc" the star first takes
// nothing, 'c' fails against the second 'b', then the star takes one 'b' and the rest fits.
bool kvnCuiWildcardMatch(const QString& pattern, const QString& name)
{
  int p = 0, n = 0, star = -1, resume = 0;
  const int pn = pattern.size(), nn = name.size();
  while (n < nn)
  {
    // A '*' in the pattern is kept out of the literal comparison, so it stays a wildcard even
    // where the name itself holds a '*'.
    if (p < pn && (pattern[p] == QLatin1Char('?') || (pattern[p] != QLatin1Char('*') && pattern[p] == name[n])))
    {
      ++p;
      ++n;
    }
    else if (p < pn && pattern[p] == QLatin1Char('*'))
    {
      star = p++;
      resume = n;
    }
    else if (star >= 0)
    {
      p = star + 1;
      n = ++resume;
    }
    else
      return false;
  }
  // The name is used up here. Trailing stars can match nothing, but any other pattern character
  // left over makes the match fail.
  while (p < pn && pattern[p] == QLatin1Char('*'))
    ++p;
  return p == pn;
}

namespace
{
// The values index the pattern table below, so both must keep the same order.
enum TokenKind { kAttribute, kSingleQuoted, kDoubleQuoted, kNotEqual, kEqual, kNot, kAnd, kOr, kTokenCount };

// Compiled once; each is tried anchored at the first character of what remains.
const QRegularExpression& tokenPattern(int kind)
{
  static const QRegularExpression patterns[kTokenCount] = {
    QRegularExpression(QStringLiteral("(@)([A-Z]*[A-Za-z0-9_]+)")),
    QRegularExpression(QStringLiteral("(')(.*)(')")),
    QRegularExpression(QStringLiteral("(\")(.*)(\")")),
    QRegularExpression(QStringLiteral("!=")),
    QRegularExpression(QStringLiteral("=")),
    QRegularExpression(QStringLiteral("\\bnot\\b")),
    QRegularExpression(QStringLiteral("\\band\\b")),
    QRegularExpression(QStringLiteral("\\bor\\b")),
  };
  return patterns[kind];
}

// Nested operators ("not not not ...") recurse once each; a deeper chain is
// refused rather than run off the stack.
const int kMaxOperatorChain = 256;

// Text is false when it is empty, "0" or "false" in any case; other text, such as "no", is true.
bool toBool(const QVariant& value)
{
  if (value.type() == QVariant::Bool)
    return value.toBool();
  const QString text = value.toString();
  return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

QString toText(const QVariant& value)
{
  if (value.type() == QVariant::Bool)
    return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return value.toString();
}

void skipSpace(const QString& text, int& pos)
{
  while (pos < text.size() && text[pos].isSpace())
    ++pos;
}

// One token of text from pos (already past blanks). False when nothing was
// taken or no text remains; broken is set when an operator lacks an operand.
bool step(const QDomElement& element, const QString& text, int& pos, QVector<QVariant>& stack, int depth, bool& broken)
{
  if (element.isNull() || pos >= text.size())
    return false;
  int kind = 0;
  QRegularExpressionMatch match;
  for (; kind < kTokenCount; ++kind)
  {
    match = tokenPattern(kind).match(text, pos, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchoredMatchOption);
    if (match.hasMatch())
      break;
  }
  // pos still stands on the unrecognised character, which is how evaluateCondition notices the
  // error.
  if (kind == kTokenCount)
    return false;
  pos = match.capturedEnd(0);
  skipSpace(text, pos);
  switch (kind)
  {
  case kAttribute:
    // A missing attribute is pushed as an empty string, so it still counts as an operand and is
    // false when tested alone.
    stack.append(element.attribute(match.captured(2)));
    break;
  case kSingleQuoted:
  case kDoubleQuoted:
    stack.append(match.captured(2));
    break;
  default:
  {
    // The outermost operator has depth 0, so 256 nested operators pass and the next one is
    // refused.
    if (depth >= kMaxOperatorChain)
    {
      broken = true;
      return false;
    }
    // The recursive call takes the right operand. It also returns false when that operand was the
    // last token, so only false with text left over is a failure.
    if (!step(element, text, pos, stack, depth + 1, broken) && pos < text.size())
      return false;
    // A refusal deeper down can come with the text used up, which the test above lets through.
    if (broken)
      return false;
    const int needed = kind == kNot ? 1 : 2;
    if (stack.size() < needed)
    {
      broken = true;
      return false;
    }
    if (kind == kNot)
    {
      stack.last() = !toBool(stack.last());
      break;
    }
    // The right operand was pushed last and comes off first. For "@Name='User'" the stack holds
    // the attribute's value and then "User", and both are replaced by one bool.
    const QVariant right = stack.takeLast();
    const QVariant left = stack.takeLast();
    bool result = false;
    if (kind == kNotEqual)
      result = toText(left) != toText(right);
    else if (kind == kEqual)
      result = toText(left) == toText(right);
    else if (kind == kAnd)
      result = toBool(left) && toBool(right);
    else
      result = toBool(left) || toBool(right);
    stack.append(result);
  }
  }
  return pos < text.size();
}

void syntaxWarning(const QString& expression, int consumed)
{
  kvnCuiWarning(QCoreApplication::translate("kvnCustomization", "Syntax error or unsupported xpath expression \"%1\" at pos %2")
                  .arg(expression)
                  .arg(consumed));
}
} // namespace

// Runs one token and cuts it off remaining; stack carries the operands to the next call. The text
// must start with a non-blank character, because step skips blanks only after a token.
bool evaluateConditionStep(const QDomElement& element, QString& remaining, QVector<QVariant>& stack)
{
  int pos = 0;
  bool broken = false;
  const bool more = step(element, remaining, pos, stack, 0, broken);
  remaining = remaining.mid(pos);
  return more && !broken;
}

bool evaluateCondition(const QDomElement& element, const QString& expression)
{
  if (element.isNull())
    return false;
  if (expression.isEmpty())
    return true;
  // Positions count from the expression as passed in, without its leading blanks.
  int pos = 0;
  skipSpace(expression, pos);
  int end = expression.size();
  while (end > pos && expression[end - 1].isSpace())
    --end;
  const QString text = expression.left(end);
  QVector<QVariant> stack;
  bool broken = false;
  while (step(element, text, pos, stack, 0, broken))
    ;
  if (broken || pos < text.size())
  {
    syntaxWarning(expression, expression.size() - (end - pos));
    return false;
  }
  // Operands without an operator between them leave several values on the stack, which gives false
  // without a warning.
  return stack.size() == 1 && toBool(stack.first());
}

namespace
{
struct PathStep
{
  QString name;
  QString condition;
  bool wildcard = false;
};

// The steps of a path; false when a step can select nothing (a leading "/",
// a step that starts with "[" or has no name), and so the whole path.
bool parsePath(const QString& path, QVector<PathStep>& steps)
{
  QString rest = path;
  do
  {
    // The loop body runs at least once, so an empty path fails on its empty name. A trailing slash
    // is accepted: "A/" leaves no rest and gives the single step "A".
    const QString trimmed = rest.trimmed();
    if (trimmed.startsWith(QLatin1Char('/')))
      return false;
    const int slash = trimmed.indexOf(QLatin1Char('/'));
    const QString stepText = (slash < 0 ? trimmed : trimmed.left(slash)).trimmed();
    rest = slash < 0 ? QString() : trimmed.mid(slash + 1);
    PathStep item;
    item.name = stepText;
    const int bracket = stepText.indexOf(QLatin1Char('['));
    if (bracket >= 0)
    {
      if (bracket == 0)
        return false;
      item.condition = stepText.mid(bracket + 1).trimmed();
      // The last ']' closes the condition; without one, the whole remainder is taken.
      // "MacroGroup[@Name='User']" gives the name "MacroGroup" and the condition "@Name='User'".
      const int close = item.condition.lastIndexOf(QLatin1Char(']'));
      if (close >= 0)
        item.condition = item.condition.left(close).trimmed();
      item.name = stepText.left(bracket).trimmed();
    }
    if (item.name.isEmpty())
      return false;
    // Names without a '*' are compared as plain text, so '?' acts as a wildcard only beside a '*'.
    item.wildcard = item.name.contains(QLatin1Char('*'));
    steps.append(item);
  } while (!rest.isEmpty());
  return true;
}

// Recursion follows the document's nesting, one level per step.
void select(const QDomNode& node, const QVector<PathStep>& steps, int index, bool firstOnly, QList<QDomElement>& out)
{
  const PathStep& step = steps[index];
  const bool last = index + 1 == steps.size();
  for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
  {
    if (step.wildcard ? !kvnCuiWildcardMatch(step.name, child.tagName()) : child.tagName() != step.name)
      continue;
    if (!evaluateCondition(child, step.condition))
      continue;
    if (last)
    {
      out.append(child);
      if (firstOnly)
        return;
    }
    else
    {
      // All levels append to the same list, so growth is the sign of a hit below. Without one, the
      // next sibling is tried.
      const int before = out.size();
      select(child, steps, index + 1, firstOnly, out);
      if (firstOnly && out.size() > before)
        return;
    }
  }
}

void select(const QDomNode& node, const QString& path, bool firstOnly, QList<QDomElement>& out)
{
  QVector<PathStep> steps;
  if (parsePath(path, steps))
    select(node, steps, 0, firstOnly, out);
}
} // namespace

// Results come in document order. For a document node the first step is matched against the root
// element.
QList<QDomElement> selectElements(const QDomNode& node, const QString& path, bool firstOnly)
{
  QList<QDomElement> out;
  select(node, path, firstOnly, out);
  return out;
}

// Gives a null element when nothing matches, so callers test isNull().
QDomElement selectElement(const QDomNode& node, const QString& path)
{
  QList<QDomElement> found;
  select(node, path, true, found);
  return found.isEmpty() ? QDomElement() : found.first();
}
