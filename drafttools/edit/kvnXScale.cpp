// "xScale": a selection gathered over several prompts, a method, its points
// or factors, and one transform applied to every selected entity (or its
// selected sub-entities) in one undo step. A refused factor, a keyword or a
// cancel inside a method changes nothing and leaves no undo step.
#include "kvnXScale.h"

#include "kvnDraftToolsCommands.h"
#include "kvnEditCommandFrame.h"

#include "kvnDrawingHelpers.h"
#include "kvnKeywordPrompt.h"

#include "IkvnMessages.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeScale3d.h"

#include <QMessageBox>
#include <QObject>

#include <cmath>

namespace kvn {
namespace drafttools {
namespace xscale {

// Turns the answers typed or picked for one of five methods into a single matrix and applies it to
// a gathered selection. The functions in xscale do only arithmetic and ask nothing; the helpers
// after them prompt, check the answers and return false when no matrix was made. _xScale_func runs
// them in a fixed order: selection, method, matrix, and the transaction last. Because the prompts
// come before the transaction, leaving at one of them has nothing to roll back.
bool factorAccepted(double factor) { return factor > 1e-6; }
bool signedFactorAccepted(double factor) { return std::fabs(factor) > 1e-6; }

// The product applies its right factor first. With from (0,0,0), to and origin (10,0,0) and x = 2,
// the point (1,0,0) moves to (11,0,0) and then scales to (12,0,0).
OdGeMatrix3d byFactors(const OdGePoint3d& from, const OdGePoint3d& to, const OdGePoint3d& origin, double x, double y,
                       double z)
{
  return OdGeMatrix3d::scaling(OdGeScale3d(x, y, z), origin) * OdGeMatrix3d::translation(to - from);
}

// Sides (2,4,0) onto sides (6,2,0) give the factors 3, 0.5 and 1. With a1 (0,0,0) and b1
// (10,10,0), a2 (2,4,0) becomes (6,2,0) and lands on (16,12,0). A ratio is negative when the two
// diagonals run opposite ways along an axis, which mirrors that axis.
OdGeMatrix3d byWindow(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1, const OdGePoint3d& b2)
{
  double e[3];
  for (int k = 0; k < 3; ++k)
  {
    const double dA = a2[k] - a1[k], dB = b2[k] - b1[k];
    e[k] = 1.0;
    // A flat box has no extent along one axis; the test keeps the division finite and leaves that
    // factor at 1.
    if (dA != 0.0 && dB != 0.0)
    {
      e[k] = dB / dA;
      if (std::fabs(e[k]) < 1e-6 || std::fabs(e[k]) > 1e6)
        e[k] = 1.0;
    }
  }
  return OdGeMatrix3d::translation(b1.asVector()) * OdGeMatrix3d::scaling(OdGeScale3d(e[0], e[1], e[2])) *
         OdGeMatrix3d::translation(-a1.asVector());
}

bool byTwoPoints(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1, const OdGePoint3d& b2,
                 OdGeMatrix3d& matrix)
{
  const OdGeVector3d a = a2 - a1, b = b2 - b1;
  // Written as a negated "greater than", the test refuses a NaN length too. It returns before
  // matrix is assigned, so the caller's matrix stays as it was.
  if (!(a.length() > 1e-10) || !(b.length() > 1e-10))
    return false;
  const OdGeVector3d ua = a.normal(), ub = b.normal();
  OdGeVector3d n = a.crossProduct(b).normal();
  // Parallel lines give no usable cross product. The substitute axis is one the line is not close
  // to, so that n.crossProduct(ua) does not vanish.
  if (n.length() < 0.001)
    n = std::fabs(ua.z) < 0.71 ? OdGeVector3d::kZAxis : OdGeVector3d::kYAxis;
  const OdGeMatrix3d source = OdGeMatrix3d().setCoordSystem(a1, ua, n.crossProduct(ua), n);
  const OdGeMatrix3d destination = OdGeMatrix3d().setCoordSystem(b1, ub, n.crossProduct(ub), n);
  // Read from the right: the first line is brought to the X axis at the origin, scaled by the
  // ratio of lengths, then placed on the second. For (0,0)-(1,0) onto (5,5)-(5,7) the factor is 2,
  // and (0,1) ends at (3,5).
  matrix = destination * OdGeMatrix3d::scaling(b.length() / a.length()) * source.inverse();
  return true;
}

} // namespace xscale
} // namespace drafttools
} // namespace kvn

using namespace kvn::drafttools;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

const OdString kExit = OD_T("Exit");
const int kPointOptions = int(0x80000000u);

void refuseFactor()
{
  const QString text = QStringLiteral("Scale is negative or too less.");
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(QString(), text, QString(), QString(), QMessageBox::NoIcon, QMessageBox::Ok, 0);
}

// Borrows the command's io for the length of one method and gives its prompts the same options and
// the Exit keyword. An Exit or a cancel comes out as an exception, so the callers test no answer
// for it.
struct Method
{
  OdDbUserIO* io;
  OdGePoint3d point(const char* prompt, int extra = 0) const
  {
    return io->getPoint(tr(prompt), kPointOptions | extra, nullptr, kExit);
  }
  double real(const char* prompt) const { return io->getReal(tr(prompt), kPointOptions, 1.0, kExit); }
};

bool by1Factor(const Method& m, OdGeMatrix3d& matrix)
{
  const OdGePoint3d origin = m.point("Origin point for scale [Exit]");
  const double f = m.real("Scale Factor (X=Y=Z)");
  if (!xscale::factorAccepted(f))
  {
    refuseFactor();
    return false;
  }
  matrix = OdGeMatrix3d::scaling(f, origin);
  return true;
}

bool byFactors(const Method& m, bool three, OdGeMatrix3d& matrix)
{
  const OdGePoint3d from = m.point("Move/Copy from point [Exit]");
  const OdGePoint3d to = m.point("Move/Copy to point [Exit]");
  const OdGePoint3d origin = m.point("Origin point for scale [Exit]");
  const double x = m.real("Scale Factor X");
  const double y = m.real("Scale Factor Y");
  const double z = three ? m.real("Scale Factor Z") : 1.0;
  // Three factors may be negative, two may not: x = -1, y = 1 is refused with two factors and
  // mirrors X with three. The check waits until the last prompt is answered.
  const bool accepted = three ? xscale::signedFactorAccepted(x) && xscale::signedFactorAccepted(y) &&
                                  xscale::signedFactorAccepted(z)
                              : xscale::factorAccepted(x) && xscale::factorAccepted(y);
  if (!accepted)
  {
    refuseFactor();
    return false;
  }
  matrix = xscale::byFactors(from, to, origin, x, y, z);
  return true;
}

bool byLines(const Method& m, bool window, OdGeMatrix3d& matrix)
{
  const int second = window ? 0x8 : 0x4;
  const OdGePoint3d a1 = m.point("First point of the line defines original size [Exit]");
  const OdGePoint3d a2 = m.point("Second point of the line defines original size [Exit]", second);
  const OdGePoint3d b1 = m.point("First point of the line defines destination size and target placement [Exit]");
  const OdGePoint3d b2 = m.point("Second point of the line defines destination size [Exit]", second);
  // A window needs no failure path, since byWindow replaces an unusable ratio with 1; a reference
  // line without length does.
  if (window)
  {
    matrix = xscale::byWindow(a1, a2, b1, b2);
    return true;
  }
  if (xscale::byTwoPoints(a1, a2, b1, b2, matrix))
    return true;
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(QString(), QObject::tr("A reference line has no length."), QString(), QString(),
                    QMessageBox::NoIcon, QMessageBox::Ok, 0);
  return false;
}

} // namespace

void _xScale_func(OdEdCommandContext* pCmdCtx)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    OdDbSelectionSetPtr working;
    for (;;)
    {
      try
      {
        OdDbSelectionSetPtr answer =
          scope.io->select(tr("Select Objects [Stop_select]:"), 0x548, nullptr, OD_T("Stop_select"));
        if (answer.isNull())
          break;
        answer = editableMembers(scope, answer);
        // The first filtered answer becomes the working set and later ones are appended to it. An
        // exception ends the loop but keeps what was gathered before.
        if (working.isNull())
          working = answer;
        else
          working->append(answer.get());
      }
      catch (const OdEdException&)
      {
        // A keyword, Enter or Esc ends the selection.
        break;
      }
    }
    if (!holdsEntity(working.get()))
      return;
    const KeywordPrompt choice(OD_T("By1Factor By2Factors By3Factors Window 2Points Exit"), OD_T("Scale option"),
                               OD_T("By1Factor"));
    // Asked outside the try below, so a cancel here leaves the whole lambda. Exit matches no
    // branch and leaves set false.
    const int index = scope.io->getKeyword(choice.promptText(), choice.keywordList(), -1, 0);
    const Method method{scope.io};
    OdGeMatrix3d matrix;
    bool set = false;
    try
    {
      if (index == choice.indexOf(OD_T("By1Factor")))
        set = by1Factor(method, matrix);
      else if (index == choice.indexOf(OD_T("By2Factors")))
        set = byFactors(method, false, matrix);
      else if (index == choice.indexOf(OD_T("By3Factors")))
        set = byFactors(method, true, matrix);
      else if (index == choice.indexOf(OD_T("Window")))
        set = byLines(method, true, matrix);
      else if (index == choice.indexOf(OD_T("2Points")))
        set = byLines(method, false, matrix);
    }
    catch (const OdEdException&)
    {
      // A keyword or a cancel abandons the method.
      set = false;
    }
    if (!set)
      return;
    // Opened only once the matrix is known. If the transform throws, commit is not reached.
    kvn::utils::DatabaseTransactionScope apply(scope.db.get(), true);
    transformSelection(working.get(), matrix);
    apply.commit();
  });
}
