// The desktop edition's start: the application object, the pinned look, WinMain.
#include "win_internal.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Fusion, untouched by desktop settings: no icons on buttons, mnemonics shown.
class PinnedStyle : public QProxyStyle {
  public:
    PinnedStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        switch (hint) {
        case SH_DialogButtonBox_ButtonsHaveIcons:
            return 0;
        case SH_UnderlineShortcut:
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, ret);
        }
    }
    // A push button with the keyboard's focus also shows a dotted frame
    // inside its edge, as the system's buttons do: the outline alone is the
    // default button's too.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButtonLabel || !(option->state & State_HasFocus) ||
            !(option->state & State_KeyboardFocusChange))
            return;
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(3, 2, -4, -3));
        painter->restore();
    }
};

}  // namespace

void winl::pin_look()
{
    auto* style = new PinnedStyle();
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setStyleHint(QFont::SansSerif);
    QApplication::setFont(f);
    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
}

int WinStart(int argc, char** argv, const RESOURCE_TABLE* res,
             int (*winmain)(HINSTANCE, HINSTANCE, LPSTR, int))
{
    static int s_argc = 1;  // the application object keeps references to both
    static char* s_argv[2];
    s_argv[0] = argc > 0 ? argv[0] : const_cast<char*>("varonel");
    QGuiApplication::setDesktopSettingsAware(false);
    winl::keep_session_untouched();
    QApplication app(s_argc, s_argv);
    winl::session_started();
    winl::pin_look();
    winl::ensure_init();
    HINSTANCE inst = winl::register_instance(res);
    std::string cmd = argc > 1 && argv[1] ? argv[1] : "";
    int r = winmain ? winmain(inst, 0, cmd.data(), SW_SHOWNORMAL) : 0;
    winl::reset_all();  // every window goes before the application object
    return r;
}
