/*
 * Fills a screen with a vertically scrolling area and returns the layout to which the caller adds
 * its content.
 */
#include "ui/ScrollPage.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace veldra {

// The screen must not have a layout yet, since one is installed here. Each widget made below ends
// up owned by the screen through its parents.
QVBoxLayout *scrollPage(QWidget *screen, const QString &contentName, int spacing)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(contentName + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    content->setObjectName(contentName);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(32, 28, 32, 32);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace veldra
