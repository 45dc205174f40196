#include "kvnXmlPath.h"

#include "IkvnDocuments.h"
#include "kvnConversions.h"
#include "OdDbHostAppServices.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStringView>

void kvnCuiWarning(const QString& text)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* services = documents ? documents->drawingHostServices() : nullptr;
  if (services)
    services->warning(kvnToOdString(text));
}

bool kvnCuiWildcardMatch(const QString& pattern, const QString& name)
{
  int p = 0, n = 0, star = -1, resume = 0;
  const int pn = pattern.size(), nn = name.size();
  while (n < nn)
  {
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
  while (p < pn && pattern[p] == QLatin1Char('*'))
    ++p;
  return p == pn;
}

namespace
{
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

// A condition cut into its tokens once; the tokens do not depend on the
// element, so a condition used on many candidates is matched once.
struct Token
{
  int kind = 0;
  QString text;  // the attribute name or the quoted text
  int next = 0;  // the position after the token and the blanks behind it
};

struct Tokens
{
  QVector<Token> tokens;
  int start = 0;          // the position of the first token
  bool complete = true;   // false: text no token matches follows the last one
};

Tokens tokenize(const QString& text, int pos)
{
  Tokens out;
  out.start = pos;
  // The text is checked once here, not on every match: that check reads the
  // whole text each time and made a long condition quadratic.
  QRegularExpression::MatchOptions options = QRegularExpression::AnchoredMatchOption;
  if (QStringView(text).isValidUtf16())
    options |= QRegularExpression::DontCheckSubjectStringMatchOption;
  while (pos < text.size())
  {
    int kind = 0;
    QRegularExpressionMatch match;
    for (; kind < kTokenCount; ++kind)
    {
      match = tokenPattern(kind).match(text, pos, QRegularExpression::NormalMatch, options);
      if (match.hasMatch())
        break;
    }
    if (kind == kTokenCount)
    {
      out.complete = false;
      break;
    }
    Token token;
    token.kind = kind;
    if (kind <= kDoubleQuoted)
      token.text = match.captured(2);
    pos = match.capturedEnd(0);
    skipSpace(text, pos);
    token.next = pos;
    out.tokens.append(token);
  }
  return out;
}

// The tokens of the trimmed conditions seen last (GUI thread), bounded.
const Tokens& cachedTokens(const QString& condition)
{
  thread_local QHash<QString, Tokens> cache;
  auto it = cache.constFind(condition);
  if (it != cache.constEnd())
    return it.value();
  if (cache.size() >= 512)
    cache.clear();
  return cache.insert(condition, tokenize(condition, 0)).value();
}

// One token from index. False when none was taken or no text remains;
// broken is set when an operator lacks an operand.
bool step(const QDomElement& element, const Tokens& program, int& index, QVector<QVariant>& stack, int depth,
          bool& broken)
{
  const auto remains = [&] { return index < program.tokens.size() || !program.complete; };
  if (element.isNull() || index >= program.tokens.size())
    return false;
  const Token& token = program.tokens[index++];
  switch (token.kind)
  {
  case kAttribute:
    stack.append(element.attribute(token.text));
    break;
  case kSingleQuoted:
  case kDoubleQuoted:
    stack.append(token.text);
    break;
  default:
  {
    if (depth >= kMaxOperatorChain)
    {
      broken = true;
      return false;
    }
    if (!step(element, program, index, stack, depth + 1, broken) && remains())
      return false;
    if (broken)
      return false;
    const int needed = token.kind == kNot ? 1 : 2;
    if (stack.size() < needed)
    {
      broken = true;
      return false;
    }
    if (token.kind == kNot)
    {
      stack.last() = !toBool(stack.last());
      break;
    }
    const QVariant right = stack.takeLast();
    const QVariant left = stack.takeLast();
    bool result = false;
    if (token.kind == kNotEqual)
      result = toText(left) != toText(right);
    else if (token.kind == kEqual)
      result = toText(left) == toText(right);
    else if (token.kind == kAnd)
      result = toBool(left) && toBool(right);
    else
      result = toBool(left) || toBool(right);
    stack.append(result);
  }
  }
  return remains();
}

int positionAt(const Tokens& program, int index)
{
  return index == 0 ? program.start : program.tokens[index - 1].next;
}

void syntaxWarning(const QString& expression, int consumed)
{
  kvnCuiWarning(QCoreApplication::translate("kvnCustomization", "Syntax error or unsupported xpath expression \"%1\" at pos %2")
                  .arg(expression)
                  .arg(consumed));
}
} // namespace

bool evaluateConditionStep(const QDomElement& element, QString& remaining, QVector<QVariant>& stack)
{
  const Tokens program = tokenize(remaining, 0);
  int index = 0;
  bool broken = false;
  const bool more = step(element, program, index, stack, 0, broken);
  remaining = remaining.mid(positionAt(program, index));
  return more && !broken;
}

bool evaluateCondition(const QDomElement& element, const QString& expression)
{
  if (element.isNull())
    return false;
  if (expression.isEmpty())
    return true;
  // Positions count characters of the expression as passed in.
  const QString text = expression.trimmed();
  const Tokens program = cachedTokens(text);  // a shared copy: the warning may evaluate again
  QVector<QVariant> stack;
  int index = 0;
  bool broken = false;
  while (step(element, program, index, stack, 0, broken))
    ;
  if (broken || index < program.tokens.size() || !program.complete)
  {
    const int remaining = text.size() - positionAt(program, index);
    syntaxWarning(expression, expression.size() - remaining);
    return false;
  }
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
      const int close = item.condition.lastIndexOf(QLatin1Char(']'));
      if (close >= 0)
        item.condition = item.condition.left(close).trimmed();
      item.name = stepText.left(bracket).trimmed();
    }
    if (item.name.isEmpty())
      return false;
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
      const int before = out.size();
      select(child, steps, index + 1, firstOnly, out);
      if (firstOnly && out.size() > before)
        return;
    }
  }
}

// Parsed paths seen last (GUI thread), bounded; an empty list for a path
// that selects nothing.
const QVector<PathStep>& cachedSteps(const QString& path)
{
  thread_local QHash<QString, QVector<PathStep>> cache;
  auto it = cache.constFind(path);
  if (it != cache.constEnd())
    return it.value();
  if (cache.size() >= 512)
    cache.clear();
  QVector<PathStep> steps;
  if (!parsePath(path, steps))
    steps.clear();
  return cache.insert(path, steps).value();
}

void select(const QDomNode& node, const QString& path, bool firstOnly, QList<QDomElement>& out)
{
  const QVector<PathStep> steps = cachedSteps(path);  // shared copy
  if (!steps.isEmpty())
    select(node, steps, 0, firstOnly, out);
}
} // namespace

QList<QDomElement> selectElements(const QDomNode& node, const QString& path, bool firstOnly)
{
  QList<QDomElement> out;
  select(node, path, firstOnly, out);
  return out;
}

QDomElement selectElement(const QDomNode& node, const QString& path)
{
  QList<QDomElement> found;
  select(node, path, true, found);
  return found.isEmpty() ? QDomElement() : found.first();
}
