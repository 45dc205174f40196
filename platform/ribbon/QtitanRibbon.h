#ifndef QTITAN_RIBBON_H
#define QTITAN_RIBBON_H

// Every class of the ribbon kit.
#include "QtnAdobePhotoshopStyle.h"
#include "QtnOffice2007Style.h"
#include "QtnOffice2010Style.h"
#include "QtnOffice2013Style.h"
#include "QtnOffice2016Style.h"
#include "QtnOfficePopupMenu.h"
#include "QtnPopupMenu.h"
#include "QtnRibbonBackstagePage.h"
#include "QtnRibbonBackstageView.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonButton.h"
#include "QtnRibbonControls.h"
#include "QtnRibbonGroup.h"
#include "QtnRibbonMainWindow.h"
#include "QtnRibbonPage.h"
#include "QtnRibbonQuickAccessBar.h"
#include "QtnRibbonStatusBar.h"
#include "QtnRibbonStyle.h"
#include "QtnRibbonSystemButton.h"
#include "QtnRibbonSystemMenu.h"
#include "QtnWindows7ScenicStyle.h"
#include "QtnWindowTitleBar.h"

#endif
