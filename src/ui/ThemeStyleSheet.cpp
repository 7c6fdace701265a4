#include "ui/Theme.h"

namespace veldra {

// One application-wide sheet; variants are chosen by dynamic properties.
QString Theme::styleSheet()
{
    return QStringLiteral(R"QSS(
QToolTip { background: #17231c; color: #ffffff; border: none; padding: 6px 8px; border-radius: 6px; }

QLabel[role="kicker"] { color: #176b3a; }
QLabel[role="title"], QLabel[role="value"], QLabel[role="strong"], QLabel[role="body"] { color: #17231c; }
QLabel[role="muted"], QLabel[role="caption"] { color: #66736a; }

QPushButton {
    min-height: 36px; padding: 0 16px; border-radius: 8px;
    font-size: 13px; font-weight: 600;
    background: #ffffff; color: #17231c; border: 1px solid #cfdcd3;
}
QPushButton:hover { background: #f5faf6; border-color: #a9c6b3; }
QPushButton:pressed { background: #e6f2ea; }
QPushButton:focus { border-color: #176b3a; }
QPushButton:disabled { color: #a3aea6; background: #f3f6f4; border-color: #e3eae5; }

QPushButton[variant="primary"] { background: #176b3a; color: #ffffff; border: 1px solid #176b3a; }
QPushButton[variant="primary"]:hover { background: #0d6538; border-color: #0d6538; }
QPushButton[variant="primary"]:pressed { background: #0a5430; }
QPushButton[variant="primary"]:focus { border: 2px solid #0a4a2a; }
QPushButton[variant="primary"]:disabled { background: #a9c6b3; border-color: #a9c6b3; color: #f5faf6; }

QPushButton[variant="ghost"] { background: transparent; border: 1px solid transparent; color: #176b3a; }
QPushButton[variant="ghost"]:hover { background: #e6f2ea; }
QPushButton[variant="ghost"]:disabled { background: transparent; color: #a3aea6; }

QPushButton[variant="danger"] { background: #b3261e; color: #ffffff; border: 1px solid #b3261e; }
QPushButton[variant="danger"]:hover { background: #962019; border-color: #962019; }
QPushButton[variant="danger"]:focus { border: 2px solid #6e1712; }
QPushButton[variant="danger"]:disabled { background: #e3b2ae; border-color: #e3b2ae; }

QPushButton[variant="small"] { min-height: 28px; padding: 0 10px; font-size: 12px; border-radius: 7px; }

QPushButton[variant="close"] {
    min-height: 32px; min-width: 32px; max-width: 32px; padding: 0; border-radius: 16px;
    font-size: 16px; font-weight: 400; color: #66736a; background: #f3f6f4; border: none;
}
QPushButton[variant="close"]:hover { background: #e6ece8; color: #17231c; }

QLineEdit, QPlainTextEdit, QComboBox {
    background: #ffffff; color: #17231c; border: 1px solid #cfdcd3; border-radius: 8px;
    selection-background-color: #bfe0ca; selection-color: #17231c;
}
QLineEdit, QComboBox { min-height: 34px; padding: 0 10px; }
QPlainTextEdit { padding: 6px 6px; }
QLineEdit:hover, QPlainTextEdit:hover, QComboBox:hover { border-color: #a9c6b3; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 1px solid #176b3a; }
QLineEdit:disabled, QComboBox:disabled, QPlainTextEdit:disabled { background: #f3f6f4; color: #8a968e; }
QLineEdit[invalid="true"], QPlainTextEdit[invalid="true"], QComboBox[invalid="true"] { border: 1px solid #b3261e; background: #fffafa; }

QComboBox { padding-right: 30px; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 30px; border: none; }
QComboBox::down-arrow { image: url(:/veldra-ui/icons/chevron-down.png); width: 14px; height: 14px; }
QComboBox::down-arrow:disabled { image: url(:/veldra-ui/icons/chevron-down-disabled.png); }
QComboBox QAbstractItemView {
    background: #ffffff; border: 1px solid #dce7df; border-radius: 8px; padding: 4px;
    selection-background-color: #e6f2ea; selection-color: #17231c; outline: none;
}

QCheckBox { color: #17231c; spacing: 8px; }

QScrollArea { background: transparent; border: none; }
QAbstractScrollArea::corner { background: transparent; border: none; }
QScrollArea > QWidget > QWidget#scrollBody { background: transparent; }

QScrollBar:vertical { background: transparent; width: 12px; margin: 2px; }
QScrollBar::handle:vertical { background: #c9d6cd; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: #a9bcb0; }
QScrollBar:horizontal { background: transparent; height: 12px; margin: 2px; }
QScrollBar::handle:horizontal { background: #c9d6cd; border-radius: 4px; min-width: 32px; }
QScrollBar::handle:horizontal:hover { background: #a9bcb0; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QTableView {
    background: #ffffff; border: 1px solid #dce7df; border-radius: 12px;
    gridline-color: #edf2ee; outline: none;
    selection-background-color: #eef6f0; selection-color: #17231c;
}
QTableView QHeaderView { background: transparent; border: none; }
QHeaderView::section {
    background: #f5faf6; color: #66736a; font-size: 12px; font-weight: 600;
    border: none; border-bottom: 1px solid #dce7df; padding: 0 10px; min-height: 40px;
}
QHeaderView::section:first { border-top-left-radius: 11px; }
QHeaderView::section:last { border-top-right-radius: 11px; }
QHeaderView::section:only-one { border-top-left-radius: 11px; border-top-right-radius: 11px; }
QTableView QTableCornerButton::section { background: #f5faf6; border: none; }

QFrame[surface="card"] { background: #ffffff; border: 1px solid #dce7df; border-radius: 12px; }
QFrame[surface="tile"] { background: #f5faf6; border: 1px solid #e3ece6; border-radius: 10px; }
QFrame[surface="panel"] { background: #ffffff; border: 1px solid #dce7df; border-radius: 12px; }
QFrame[surface="warning"] { background: #fdf3e3; border: 1px solid #f2d3a6; border-radius: 8px; }
QFrame[surface="danger"] { background: #fbe9e7; border: 1px solid #f0c2bd; border-radius: 8px; }
QLabel[surface="warning"] { color: #8a4b00; }
QLabel[surface="danger"] { color: #8f1e18; }
)QSS");
}

} // namespace veldra
