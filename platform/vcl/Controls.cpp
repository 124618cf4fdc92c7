/*
 * Builds the base control on QWidget: Qt's mouse, key, wheel and focus events become calls to
 * virtual steps, whose defaults fire the On... handlers. Events come in through the overridden Qt
 * event methods or, for a wrapped inner widget, through eventFilter, and both routes meet in the
 * Handle... methods. The drag in progress, the last cursor position and the capture holder are
 * shared by all controls. A handler may destroy the control it runs on, so the input code holds a
 * QPointer to itself and tests it between steps. Drawn controls paint into an off-screen image
 * that is redone when marked stale, and containers hand font, colour and alignment down to their
 * children.
 */
#include "platform/vcl/Controls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// The one drag in progress (VCL's drag manager).
struct DragManager {
    // A source with active still false is a pending drag, waiting for the pointer to travel far
    // enough. The QPointers turn null if a control is destroyed meanwhile.
    QPointer<TControl> source;
    QPoint start;
    int threshold = 0;
    bool active = false;
    // The control last found under the pointer, with its latest answer in accepted.
    QPointer<TControl> target;
    bool accepted = false;
};

DragManager& Drag() {
    static DragManager drag;
    return drag;
}

// Where the last handled mouse event happened. It is empty until the first one, so readers fall
// back on QCursor::pos().
std::optional<QPoint>& LastCursorPos() {
    static std::optional<QPoint> pos;
    return pos;
}

// The control that has the mouse, from a press to the release of the last button or through
// SetMouseCapture.
QPointer<TControl>& CaptureHolder() {
    static QPointer<TControl> holder;
    return holder;
}

// One notch of a common wheel, in the units of Qt's angleDelta.
constexpr int kWheelDelta = 120;

// Returns false for other buttons, such as the side buttons, and leaves the output as it was;
// callers then drop the event.
bool MouseButtonOf(Qt::MouseButton qt, TMouseButton& button) {
    switch (qt) {
        case Qt::LeftButton: button = mbLeft; return true;
        case Qt::RightButton: button = mbRight; return true;
        case Qt::MiddleButton: button = mbMiddle; return true;
        default: return false;
    }
}

TPoint ToPoint(QPoint p) { return {p.x(), p.y()}; }

Qt::CursorShape CursorShapeOf(TCursor cursor) {
    switch (cursor) {
        case crHandPoint: return Qt::PointingHandCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crSizeWE: return Qt::SizeHorCursor;
        case crSizeNS: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        case crDrag: return Qt::DragMoveCursor;
        case crNoDrop: return Qt::ForbiddenCursor;
        case crHourGlass: return Qt::WaitCursor;
        case crDefault:
        case crArrow: break;
    }
    return Qt::ArrowCursor;
}

// Distance the pointer has to travel before a pending drag starts.
bool PastThreshold(QPoint from, QPoint to, int threshold) {
    // Each axis is tested alone: with a threshold of 4, a move by (3, 3) does not start the drag
    // but a move by (4, 0) does.
    return std::abs(to.x() - from.x()) >= threshold || std::abs(to.y() - from.y()) >= threshold;
}

void SetDragCursor(bool accepted) {
    QCursor cursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    // Override cursors form a stack. Changing the top one keeps the drag to a single entry, which
    // FinishDrag removes with one restore.
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(cursor);
    else QApplication::setOverrideCursor(cursor);
}

void DragTo(QPoint globalPos) {
    DragManager& d = Drag();
    TControl* target = FindControlAt(ToPoint(globalPos));
    TDragState state = dsDragMove;
    // On a change of control the old target first gets dsDragLeave, then the new one gets
    // dsDragEnter in place of its first dsDragMove.
    if (target != d.target) {
        if (d.target) {
            QPoint local = d.target->mapFromGlobal(globalPos);
            d.target->DragOver(d.source, local.x(), local.y(), dsDragLeave);
        }
        d.target = target;
        state = dsDragEnter;
    }
    // Cleared first, so that a point over no control shows the refusing cursor and a release there
    // drops nothing.
    d.accepted = false;
    if (target) {
        QPoint local = target->mapFromGlobal(globalPos);
        d.accepted = target->DragOver(d.source, local.x(), local.y(), state);
    }
    SetDragCursor(d.accepted);
}

void StartDrag(QPoint globalPos) {
    DragManager& d = Drag();
    d.active = true;
    d.target = nullptr;
    Application.CancelHint();
    if (d.source) d.source->DoStartDrag();
    // The OnStartDrag handler may have destroyed the source or ended the drag, so both are tested
    // again.
    if (d.source && d.active) DragTo(globalPos);
}

// Ends the drag: drops on an accepting target, or cancels.
void FinishDrag(bool drop, QPoint globalPos) {
    DragManager& d = Drag();
    // The state is copied out and reset before handlers run, so they see no drag in progress and
    // can begin a new one.
    QPointer<TControl> source = d.source;
    QPointer<TControl> target = d.target;
    bool accepted = d.accepted && drop && target;
    bool wasActive = d.active;
    d = DragManager{};
    // A pending drag has set no cursor and told no target, so there is nothing to undo or report.
    if (!wasActive) return;
    QApplication::restoreOverrideCursor();
    QPoint local = target ? target->mapFromGlobal(globalPos) : QPoint();
    // A target that gets no drop is told the drag has left, so it can remove its highlighting. An
    // accepting one gets DragDrop without a leave.
    if (target && !accepted) target->DragOver(source, local.x(), local.y(), dsDragLeave);
    if (accepted) target->DragDrop(source, local.x(), local.y());
    // The source hears last, with the target on success and nullptr for a cancelled or refused
    // drag.
    if (source) source->DoEndDrag(accepted ? target.data() : nullptr, local.x(), local.y());
}

}  // namespace

// ---- key and shift mapping

uint16_t VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    // Qt gives keypad keys the same codes as the main ones and tells them apart by this modifier.
    bool keypad = modifiers & Qt::KeypadModifier;
    // Virtual key codes of letters and main-row digits equal their ASCII characters: Key_C gives
    // 'C'. Digit 5 gives '5', or VK_NUMPAD0 + 5 on the keypad.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint16_t('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? uint16_t(VK_NUMPAD0 + (key - Qt::Key_0)) : uint16_t('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint16_t(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Print: return VK_SNAPSHOT;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Meta:
        case Qt::Key_Super_L: return VK_LWIN;
        case Qt::Key_Super_R: return VK_RWIN;
        case Qt::Key_Menu: return VK_APPS;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_ScrollLock: return VK_SCROLL;
        // Qt names a key by the character it types, while a virtual key stands for the key itself.
        // Shifted signs therefore map to the key that carries them on a US keyboard, so an
        // asterisk off the keypad is the 8 key.
        case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : uint16_t('8');
        case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
        case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
        case Qt::Key_Exclam: return '1';
        case Qt::Key_At: return '2';
        case Qt::Key_NumberSign: return '3';
        case Qt::Key_Dollar: return '4';
        case Qt::Key_Percent: return '5';
        case Qt::Key_AsciiCircum: return '6';
        case Qt::Key_Ampersand: return '7';
        case Qt::Key_ParenLeft: return '9';
        case Qt::Key_ParenRight: return '0';
        case Qt::Key_Underscore: return VK_OEM_MINUS;
        case Qt::Key_Equal: return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return VK_OEM_1;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return VK_OEM_7;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return VK_OEM_3;
        default: return 0;
    }
}

// Tries Qt's key code first. On a layout that types other letters, Cyrillic for instance, that
// gives 0, and the key's place on the keyboard decides instead.
uint16_t VirtualKeyOf(const QKeyEvent& event) {
    uint16_t vk = VirtualKeyOf(event.key(), event.modifiers());
    if (vk) return vk;
    // X11 (xkb) key codes of the digit and letter rows.
    static const std::pair<uint32_t, const char*> kRows[] = {{10, "1234567890"}, {24, "QWERTYUIOP"},
                                                            {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    uint32_t code = event.nativeScanCode();
    for (const auto& [first, keys] : kRows)
        if (code >= first && code < first + std::strlen(keys)) return uint16_t(keys[code - first]);
    return 0;
}

// Not an exact inverse of VirtualKeyOf: keypad digits come back as plain digits, so VK_NUMPAD0 + 5
// and '5' both give Key_5. Codes not listed give Key_unknown.
int QtKeyOf(uint16_t vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
    static const std::pair<uint16_t, int> kKeys[] = {
        {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return},
        {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
        {VK_PAUSE, Qt::Key_Pause},    {VK_ESCAPE, Qt::Key_Escape}, {VK_SPACE, Qt::Key_Space},
        {VK_PRIOR, Qt::Key_PageUp},   {VK_NEXT, Qt::Key_PageDown}, {VK_END, Qt::Key_End},
        {VK_HOME, Qt::Key_Home},      {VK_LEFT, Qt::Key_Left},     {VK_UP, Qt::Key_Up},
        {VK_RIGHT, Qt::Key_Right},    {VK_DOWN, Qt::Key_Down},     {VK_INSERT, Qt::Key_Insert},
        {VK_DELETE, Qt::Key_Delete},  {VK_LWIN, Qt::Key_Meta},     {VK_APPS, Qt::Key_Menu},
        {VK_OEM_PLUS, Qt::Key_Equal}, {VK_OEM_MINUS, Qt::Key_Minus}, {VK_OEM_COMMA, Qt::Key_Comma},
        {VK_OEM_PERIOD, Qt::Key_Period}, {VK_OEM_2, Qt::Key_Slash}, {VK_OEM_1, Qt::Key_Semicolon},
    };
    for (const auto& [code, key] : kKeys)
        if (code == vk) return key;
    return Qt::Key_unknown;
}

// Joins modifier keys and held mouse buttons in one set. In a release event Qt leaves out the
// button just released, which HandleMouseRelease relies on.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    unsigned bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= ssShift;
    if (modifiers & Qt::AltModifier) bits |= ssAlt;
    if (modifiers & Qt::ControlModifier) bits |= ssCtrl;
    if (buttons & Qt::LeftButton) bits |= ssLeft;
    if (buttons & Qt::RightButton) bits |= ssRight;
    if (buttons & Qt::MiddleButton) bits |= ssMiddle;
    return TShiftState::FromBits(bits);
}

// Mouse buttons in the set are ignored, since Qt modifiers have no place for them.
Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
    Qt::KeyboardModifiers m;
    if (shift.Contains(ssShift)) m |= Qt::ShiftModifier;
    if (shift.Contains(ssAlt)) m |= Qt::AltModifier;
    if (shift.Contains(ssCtrl)) m |= Qt::ControlModifier;
    return m;
}

unsigned AlignmentFlags(TAlignment alignment) {
    switch (alignment) {
        case taCenter: return DT_CENTER;
        case taRightJustify: return DT_RIGHT;
        case taLeftJustify: break;
    }
    return DT_LEFT;
}

std::string QuotedText(const std::string& text) { return "\"" + text + "\""; }

TPoint GetCursorPos() {
    // Prefers the position of the last handled event, so handlers see the point their event
    // belongs to even if the pointer has moved on.
    QPoint p = LastCursorPos().value_or(QCursor::pos());
    return {p.x(), p.y()};
}

void ReleaseCapture() {
    // The holder goes first so that it also clears its own flags; the next line frees a grab held
    // by some other widget.
    if (TControl* holder = CaptureHolder()) holder->SetMouseCapture(false);
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

TControl* FindControlAt(TPoint screenPoint) {
    // The widget found may be a plain Qt one inside a control, such as a slider, so the search
    // climbs to the nearest TControl.
    for (QWidget* w = QApplication::widgetAt(QPoint(screenPoint.X, screenPoint.Y)); w; w = w->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(w)) return control;
    return nullptr;
}

// ---- TControl

struct TControl::Surface {
    // The canvas points at this image and is declared after it, so it is destroyed first.
    QImage image;
    std::unique_ptr<TCanvas> canvas;
    bool opaque = true;
    // The image no longer matches the control's state and Paint has to run before it is shown.
    bool needsPaint = true;
    // Set while Paint runs, so that its own drawing does not ask for another update.
    bool painting = false;
};

TControl::TControl(TWinControl* parent) : QWidget(parent) {
    if (parent) {
        // The font is copied before the change hook below is attached, so it does not count as a
        // font of the control's own.
        font_.Assign(parent->Font());
        // A new child widget starts out hidden in Qt, which Visible would report as false.
        setVisible(true);
    }
    // Without this, Qt would offer a mouse event that was not accepted to the parent too.
    setAttribute(Qt::WA_NoMousePropagation);
    // Needed for moves with no button held, on which OnMouseMove and hints depend.
    setMouseTracking(true);
    font_.OnChange = [this] {
        // A font set on the control itself ends its tie to the parent's font; one handed down by
        // ParentFontChanged keeps it.
        if (!fontFromParent_) parentFont_ = false;
        ApplyFontToWidget();
        GuardHandler([this] { FontChanged(); });
        Invalidate();
    };
    ApplyFontToWidget();
    // During this constructor the object is not yet a TWinControl to dynamic_cast, so the result
    // is no focus. The derived constructors call it again for that reason.
    UpdateFocusPolicy();
}

TControl::~TControl() {
    // Has to happen here, while the drag's QPointers still refer to this object; the QWidget
    // destructor clears them.
    if (Drag().source == this || Drag().target == this) FinishDrag(false, QPoint());
    font_.OnChange = nullptr;
}

std::string TControl::Name() const { return objectName().toStdString(); }

void TControl::SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }

// Gives nullptr both for a control without a parent and for one inside a plain Qt widget.
TWinControl* TControl::Parent() const { return dynamic_cast<TWinControl*>(parentWidget()); }

void TControl::SetParent(TWinControl* parent) {
    // Qt hides a widget when its parent changes, so the visibility is remembered and put back.
    bool wasVisible = Visible();
    setParent(parent);
    if (parent && parentFont_) ParentFontChanged();
    setVisible(wasVisible);
}

TForm* TControl::ParentForm() const {
    // The search starts at the control itself, so a form returns itself. The key handling tests
    // for that to avoid calling it twice.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (auto* form = dynamic_cast<const TForm*>(w)) return const_cast<TForm*>(form);
    return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

TPoint TControl::ClientToScreen(TPoint p) const { return ToPoint(mapToGlobal(QPoint(p.X, p.Y))); }

TPoint TControl::ScreenToClient(TPoint p) const { return ToPoint(mapFromGlobal(QPoint(p.X, p.Y))); }

void TControl::SetAlign(TAlign align) {
    align_ = align;
    // Siblings have to move as well, since each aligned control takes its space from the same
    // area.
    if (TWinControl* parent = Parent()) parent->AlignControls();
}

// For a child this is its own setting, true even while its form is not shown. For a window it says
// whether it is really on screen.
bool TControl::Visible() const { return isWindow() ? isVisible() : !isHidden(); }

void TControl::SetVisible(bool visible) {
    if (Visible() == visible) return;
    setVisible(visible);
    // An aligned control gives up its space when hidden and takes it back when shown; others
    // affect no sibling.
    if (align_ != alNone)
        if (TWinControl* parent = Parent()) parent->AlignControls();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setEnabled(enabled);
    GuardHandler([this] { EnabledChanged(); });
    Invalidate();
}

TColor TControl::Color() const {
    TWinControl* parent = Parent();
    // Inheritance is resolved on reading, up through the parents, so no copy has to be kept up to
    // date. Without a parent the control's own colour counts.
    return parentColor_ && parent ? parent->Color() : color_;
}

void TControl::SetColor(TColor color) {
    // Worked out before the fields change. Setting an inherited colour's own value still counts as
    // a change, because the tie to the parent ends.
    bool changed = parentColor_ || color_ != color;
    parentColor_ = false;
    color_ = color;
    if (!changed) return;
    GuardHandler([this] { ColorChanged(); });
    Invalidate();
}

void TControl::SetParentColor(bool parentColor) {
    if (parentColor_ == parentColor) return;
    parentColor_ = parentColor;
    GuardHandler([this] { ColorChanged(); });
    Invalidate();
}

void TControl::SetParentFont(bool parentFont) {
    // Turning this off keeps the current font; turning it on takes over the parent's at once.
    parentFont_ = parentFont;
    if (parentFont) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    TWinControl* parent = Parent();
    if (!parentFont_ || !parent) return;
    // Tells the font's change hook that this is not a font set on the control, so parentFont_
    // stays on.
    fontFromParent_ = true;
    font_.Assign(parent->Font());
    fontFromParent_ = false;
}

void TControl::ApplyFontToWidget() {
    setFont(font_.ToQFont());
    QPalette palette = this->palette();
    QColor text = ColorToQColor(font_.Color());
    // Disabled controls keep the style's grey text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, text);
    setPalette(palette);
}

void TControl::SetCaption(const std::string& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    GuardHandler([this] { CaptionChanged(); });
}

bool TControl::ShowHint() const {
    TWinControl* parent = Parent();
    return parentShowHint_ && parent ? parent->ShowHint() : showHint_;
}

void TControl::SetShowHint(bool showHint) {
    showHint_ = showHint;
    // A setting of its own ends the inheritance from the parent.
    parentShowHint_ = false;
}

void TControl::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    UpdateFocusPolicy();
}

void TControl::UpdateFocusPolicy() {
    Qt::FocusPolicy policy = Qt::NoFocus;
    if (dynamic_cast<TWinControl*>(this)) {
        // Controls that paint themselves do not take focus by click; a derived class can still
        // call SetFocus. Other windowed controls do, and Tab reaches either kind when TabStop is
        // on.
        bool clickFocus = !dynamic_cast<TCustomControl*>(this);
        policy = Qt::FocusPolicy((tabStop_ ? Qt::TabFocus : 0) | (clickFocus ? Qt::ClickFocus : 0));
    }
    setFocusPolicy(policy);
    // The inner widget is the one that really receives focus, so it needs the same policy.
    if (inner_) inner_->setFocusPolicy(policy);
}

void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    setCursor(CursorShapeOf(cursor));
}

void TControl::BringToFront() { raise(); }

void TControl::SendToBack() { lower(); }

void TControl::SetRegion(const QRegion& region) {
    // An empty region removes the shape and shows the whole control.
    if (region.isEmpty()) clearMask();
    else setMask(region);
}

void TControl::Invalidate() {
    // update() alone would show the old image again; the mark makes Paint run first.
    if (surface_) surface_->needsPaint = true;
    update();
}

void TControl::Repaint() {
    Invalidate();
    // Paints before returning, where Invalidate waits for the event loop.
    repaint();
}

bool TControl::Focused() const {
    const QWidget* focus = QApplication::focusWidget();
    // With a wrapped widget Qt reports the inner one as focused, so it counts as this control.
    return focus && (focus == this || (inner_ && focus == inner_));
}

// Uses Qt's isVisible and not Visible, so a control on a hidden parent cannot take focus.
bool TControl::CanFocus() const { return isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus; }

void TControl::SetFocus() { setFocus(Qt::OtherFocusReason); }

void TControl::SetMouseCapture(bool capture) {
    // Marks a capture asked for by code, which lasts beyond the release of the buttons until it is
    // ended the same way.
    explicitCapture_ = capture;
    captured_ = capture;
    if (capture) {
        CaptureHolder() = this;
        grabMouse();
        return;
    }
    if (CaptureHolder() == this) CaptureHolder() = nullptr;
    // A press interrupted like this must not turn into a Click at its release.
    leftPressed_ = false;
    if (QWidget::mouseGrabber() == this) releaseMouse();
}

void TControl::BeginDrag(bool immediate, int threshold) {
    DragManager& d = Drag();
    // One drag runs at a time. A pending one, not yet active, is replaced.
    if (d.active) return;
    d.source = this;
    // Travel is measured from the press when called inside a mouse-down handler, otherwise from
    // the last known position.
    d.start = lastPressGlobal_.value_or(LastCursorPos().value_or(QCursor::pos()));
    // A negative threshold means the system's own drag distance.
    d.threshold = threshold < 0 ? QApplication::startDragDistance() : threshold;
    d.active = false;
    if (immediate) StartDrag(d.start);
}

void TControl::EndDrag(bool drop) {
    // Calls from a control that is not the source are ignored.
    if (Drag().source == this) FinishDrag(drop, LastCursorPos().value_or(QCursor::pos()));
}

// A pending drag does not count yet.
bool TControl::Dragging() const { return Drag().source == this && Drag().active; }

std::string TControl::DescribeState() const {
    std::string s = "Visible=" + std::to_string(Visible()) + " Enabled=" + std::to_string(enabled_) +
                    " Left=" + std::to_string(Left()) + " Top=" + std::to_string(Top()) +
                    " Width=" + std::to_string(Width()) + " Height=" + std::to_string(Height());
    if (!caption_.empty()) s += " Caption=" + QuotedText(caption_);
    return s;
}

// Default steps

void TControl::Click() { Fire(OnClick, this); }
void TControl::DblClick() { Fire(OnDblClick, this); }
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) { Fire(OnMouseDown, this, button, shift, x, y); }
void TControl::MouseMove(TShiftState shift, int x, int y) { Fire(OnMouseMove, this, shift, x, y); }
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { Fire(OnMouseUp, this, button, shift, x, y); }
void TControl::MouseEnter() { Fire(OnMouseEnter, this); }
void TControl::MouseLeave() { Fire(OnMouseLeave, this); }
// The key is passed by reference down to the handler, which can set it to 0 to use it up.
void TControl::KeyDown(uint16_t& key, TShiftState shift) { Fire(OnKeyDown, this, key, shift); }
void TControl::KeyUp(uint16_t& key, TShiftState shift) { Fire(OnKeyUp, this, key, shift); }
void TControl::KeyPress(TKeyChar& key) { Fire(OnKeyPress, this, key); }
void TControl::DoEnter() { Fire(OnEnter, this); }
void TControl::DoExit() { Fire(OnExit, this); }
void TControl::Resize() { Fire(OnResize, this); }
void TControl::EnabledChanged() {}
void TControl::FontChanged() {}
void TControl::ColorChanged() {}
// An override that shows the caption elsewhere, like the tab sheet's, replaces this repaint.
void TControl::CaptionChanged() { Invalidate(); }
void TControl::DoStartDrag() { Fire(OnStartDrag, this); }
void TControl::DoEndDrag(TObject* target, int x, int y) { Fire(OnEndDrag, this, target, x, y); }
void TControl::DragDrop(TObject* source, int x, int y) { Fire(OnDragDrop, this, source, x, y); }

bool TControl::DragOver(TObject* source, int x, int y, TDragState state) {
    // Without a handler the control refuses drags. With one, acceptance is the default and the
    // handler has to clear the flag to refuse.
    if (!OnDragOver) return false;
    bool accept = true;
    Fire(OnDragOver, this, source, x, y, state, accept);
    return accept;
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    Fire(OnMouseWheel, this, shift, wheelDelta, mousePos, handled);
    if (handled) return true;
    // Fine wheels send parts of a notch, which add up here: two deltas of 60 make one step, and a
    // single 300 makes two steps and leaves 60 for later.
    wheelAccumulator_ += wheelDelta;
    while (std::abs(wheelAccumulator_) >= kWheelDelta) {
        bool down = wheelAccumulator_ < 0;
        wheelAccumulator_ += down ? kWheelDelta : -kWheelDelta;
        Fire(down ? OnMouseWheelDown : OnMouseWheelUp, this, shift, mousePos, handled);
    }
    return handled;
}

// Input

void TControl::HandleMousePress(TMouseButton button, TShiftState shift, QPoint pos, QPoint globalPos,
                                bool doubleClick) {
    LastCursorPos() = globalPos;
    Application.CancelHint();
    // While a drag is active, presses do not reach the handlers; the right button cancels the
    // drag.
    if (Drag().active) {
        if (button == mbRight) FinishDrag(false, globalPos);
        return;
    }
    QPointer<TControl> self(this);
    // A press can arrive with no move before it, and enter has to come first.
    if (!mouseInside_) HandleMouseEnter();
    if (!self) return;
    // Without csDoubleClicks the second press is handled like the first, with its own Click.
    bool isDouble = doubleClick && (controlStyle_ & csDoubleClicks);
    // From here until release, HandleMouseMove decides about enter and leave from coordinates,
    // because Qt keeps sending the moves to this control.
    captured_ = true;
    CaptureHolder() = this;
    // Kept for the handlers below, so that a BeginDrag from one of them starts at this point. It
    // is reset at the end.
    lastPressGlobal_ = globalPos;
    // The second press of a double click does not arm a Click, as DblClick stands in for it.
    if (button == mbLeft) leftPressed_ = !isDouble && (controlStyle_ & csClickEvents);
    TShiftState downShift = isDouble ? shift | TShiftState(ssDouble) : shift;
    // The built-in reaction comes before the handlers, so they see its result. DblClick then runs
    // ahead of MouseDown.
    GuardHandler([&] { DefaultMouseDown(button, downShift, pos.x(), pos.y()); });
    if (!self) return;
    if (isDouble && button == mbLeft && (controlStyle_ & csClickEvents)) GuardHandler([this] { DblClick(); });
    if (!self) return;
    GuardHandler([&] { MouseDown(button, downShift, pos.x(), pos.y()); });
    if (!self) return;
    // Leaves a pending drag here, so a plain click still works. A drag that a handler has already
    // begun is kept.
    if (button == mbLeft && !isDouble && dragMode_ == dmAutomatic && !Drag().source) BeginDrag(false);
    lastPressGlobal_.reset();
}

void TControl::HandleMouseMove(TShiftState shift, QPoint pos, QPoint globalPos) {
    LastCursorPos() = globalPos;
    DragManager& d = Drag();
    if (d.source == this) {
        // A pending drag turns active once the pointer is far enough from the press.
        if (!d.active && PastThreshold(d.start, globalPos, d.threshold)) StartDrag(globalPos);
        else if (d.active) DragTo(globalPos);
        // Tested again because a start handler may have cancelled the drag; while it lasts, no
        // OnMouseMove runs.
        if (d.active) return;
    }
    QPointer<TControl> self(this);
    if (captured_) {
        bool inside = rect().contains(pos);
        // Dragging out of a pressed control and back gives a leave and an enter, though Qt itself
        // sends neither during the press.
        if (inside != mouseInside_) inside ? HandleMouseEnter() : HandleMouseLeave();
    } else {
        if (!mouseInside_) HandleMouseEnter();
        if (self) Application.HintMouseMove(this, ToPoint(globalPos));
    }
    if (self) GuardHandler([&] { MouseMove(shift, pos.x(), pos.y()); });
}

void TControl::HandleMouseRelease(TMouseButton button, TShiftState shift, QPoint pos, QPoint globalPos) {
    LastCursorPos() = globalPos;
    DragManager& d = Drag();
    if (d.source == this) {
        bool active = d.active;
        // Releasing an active drag is a drop and causes neither Click nor MouseUp.
        if (active) {
            captured_ = false;
            leftPressed_ = false;
            FinishDrag(true, globalPos);
            return;
        }
        // The pointer never went far enough, so the pending drag is dropped and the release goes
        // on as an ordinary one.
        d = DragManager{};
    }
    QPointer<TControl> self(this);
    // A click needs both the press and the release inside the control. It is worked out before the
    // flag is cleared.
    bool click = button == mbLeft && leftPressed_ && rect().contains(pos);
    if (button == mbLeft) leftPressed_ = false;
    bool buttonsLeft = shift.Contains(ssLeft) || shift.Contains(ssRight) || shift.Contains(ssMiddle);
    // Capture ends with the last button, unless code asked for it through SetMouseCapture.
    if (!buttonsLeft && !explicitCapture_) {
        captured_ = false;
        if (CaptureHolder() == this) CaptureHolder() = nullptr;
    }
    // Click runs before MouseUp, and its handler may destroy the control, for example by closing
    // the form.
    if (click) GuardHandler([this] { Click(); });
    if (!self) return;
    GuardHandler([&] { MouseUp(button, shift, pos.x(), pos.y()); });
    // Catches up on a leave that no move reported while the mouse was captured.
    if (self && !captured_ && mouseInside_ && !rect().contains(pos)) HandleMouseLeave();
}

// Returns true when the key is used up: a handler set it to 0, it ended a drag, or the control is
// gone.
bool TControl::HandleKeyDown(uint16_t key, TShiftState shift) {
    if (key == VK_ESCAPE && Drag().active) {
        FinishDrag(false, LastCursorPos().value_or(QCursor::pos()));
        return true;
    }
    QPointer<TControl> self(this);
    TForm* form = ParentForm();
    // With KeyPreview the form sees the key first, and a key it sets to 0 does not reach the
    // control. A form that is itself the receiver is left out, or it would run twice.
    if (form && form != this && form->KeyPreview) GuardHandler([&] { form->KeyDown(key, shift); });
    if (key && self) GuardHandler([&] { KeyDown(key, shift); });
    return key == 0 || !self;
}

bool TControl::HandleKeyUp(uint16_t key, TShiftState shift) {
    QPointer<TControl> self(this);
    TForm* form = ParentForm();
    if (form && form != this && form->KeyPreview) GuardHandler([&] { form->KeyUp(key, shift); });
    if (key && self) GuardHandler([&] { KeyUp(key, shift); });
    return key == 0 || !self;
}

// Returns the character the handlers left, perhaps a different one, or 0 if it is to be dropped.
TKeyChar TControl::HandleKeyPress(TKeyChar key) {
    QPointer<TControl> self(this);
    TForm* form = ParentForm();
    if (form && form != this && form->KeyPreview) GuardHandler([&] { form->KeyPress(key); });
    if (key && self) GuardHandler([&] { KeyPress(key); });
    return self ? key : 0;
}

bool TControl::HandleMouseWheel(TShiftState shift, int wheelDelta, QPoint globalPos) {
    LastCursorPos() = globalPos;
    QPointer<TControl> self(this);
    // Offers the wheel to the control and then to its parents until one handles it. Each keeps its
    // own count of partial notches.
    for (TControl* c = this; c; c = c->Parent()) {
        bool handled = false;
        GuardHandler([&] { handled = c->DoMouseWheel(shift, wheelDelta, ToPoint(globalPos)); });
        if (handled || !self) return true;
    }
    return DefaultMouseWheel(shift, wheelDelta);
}

void TControl::HandleMouseEnter() {
    // Qt events, presses and captured moves can each report an enter, so the flag keeps enter and
    // leave strictly alternating.
    if (mouseInside_) return;
    mouseInside_ = true;
    GuardHandler([this] { MouseEnter(); });
}

void TControl::HandleMouseLeave() {
    if (!mouseInside_) return;
    mouseInside_ = false;
    Application.HintMouseLeave(this);
    GuardHandler([this] { MouseLeave(); });
}

// Surface

void TControl::UseSurface(bool opaque) {
    // Later calls keep the image and canvas and change just the opacity.
    if (!surface_) {
        surface_ = std::make_unique<Surface>();
        surface_->canvas = std::make_unique<TCanvas>(&surface_->image);
        surface_->canvas->OnChange = [this] {
            // Drawing on the canvas outside Paint asks for a plain update without marking the
            // image stale, so the next paint shows the drawing instead of erasing it.
            if (!surface_->painting) update();
        };
    }
    surface_->opaque = opaque;
    // Tells Qt not to clear the background first, since an opaque image covers the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

TCanvas& TControl::SurfaceCanvas() {
    if (!surface_) UseSurface(true);
    Surface& s = *surface_;
    if (s.image.size() != size()) {
        // The canvas must let go of the image before it is replaced.
        s.canvas->Release();
        // At least one pixel each way, because an empty QImage cannot be painted on. The new image
        // has lost the old drawing, hence needsPaint.
        s.image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        s.image.fill(s.opaque ? ColorToQColor(Color()) : QColor(Qt::transparent));
        s.needsPaint = true;
    }
    return *s.canvas;
}

void TControl::paintEvent(QPaintEvent* event) {
    if (!surface_) {
        QWidget::paintEvent(event);
        return;
    }
    // Called before needsPaint is tested, because a change of size sets it.
    TCanvas& canvas = SurfaceCanvas();
    Surface& s = *surface_;
    if (s.needsPaint) {
        // Cleared before Paint runs, so an Invalidate from inside it is kept for the next paint.
        s.needsPaint = false;
        s.painting = true;
        s.image.fill(s.opaque ? ColorToQColor(Color()) : QColor(Qt::transparent));
        // Each run starts with a fresh pen, brush and font, so settings left by earlier drawing do
        // not carry over.
        canvas.Pen = TPen{};
        canvas.Brush = TBrush{Color(), bsSolid};
        canvas.Font.Assign(font_);
        GuardHandler([this] { Paint(); });
        s.painting = false;
    }
    // Drawing has to be finished on the image before it is copied to the screen.
    canvas.Release();
    QPainter painter(this);
    painter.drawImage(0, 0, s.image);
}

void TControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (surface_) surface_->needsPaint = true;
    // The inner widget keeps filling the control, and is in place before OnResize runs.
    if (inner_) inner_->setGeometry(rect());
    GuardHandler([this] { Resize(); });
}

// Qt events

namespace {

struct MouseArgs {
    TMouseButton button = mbLeft;
    bool valid = false;
    TShiftState shift;
    QPoint pos;
    QPoint global;
};

MouseArgs ArgsOf(const QMouseEvent* e, const QWidget* from, const QWidget* to) {
    MouseArgs a;
    // Matters for presses and releases. A move event names no button, so its handlers do not look
    // at this.
    a.valid = MouseButtonOf(e->button(), a.button);
    a.shift = ShiftStateOf(e->modifiers(), e->buttons());
    // Handlers get coordinates of the control: a point (10, 5) in a viewport placed at (2, 2)
    // becomes (12, 7).
    a.pos = from == to ? e->position().toPoint() : from->mapTo(to, e->position().toPoint());
    a.global = e->globalPosition().toPoint();
    return a;
}

}  // namespace

void TControl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    MouseArgs a = ArgsOf(event, this, this);
    if (a.valid) HandleMousePress(a.button, a.shift, a.pos, a.global, false);
}

// Qt sends this in place of the second press, so it takes the press route with the double flag
// set.
void TControl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    MouseArgs a = ArgsOf(event, this, this);
    if (a.valid) HandleMousePress(a.button, a.shift, a.pos, a.global, true);
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    MouseArgs a = ArgsOf(event, this, this);
    HandleMouseMove(a.shift, a.pos, a.global);
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    MouseArgs a = ArgsOf(event, this, this);
    if (a.valid) HandleMouseRelease(a.button, a.shift, a.pos, a.global);
}

bool TControl::KeyEvent(QKeyEvent* event, bool press) {
    uint16_t vk = VirtualKeyOf(*event);
    TShiftState shift = ShiftStateOf(event->modifiers());
    if (!press) {
        // A held key makes Qt send releases between the repeats. Dropping them gives many KeyDowns
        // and one KeyUp.
        if (event->isAutoRepeat()) return true;
        if (vk) HandleKeyUp(vk, shift);
        return true;
    }
    QPointer<TControl> self(this);
    // A key without a virtual code skips KeyDown and its default action; its text below is still
    // handled.
    bool keyDropped = vk ? HandleKeyDown(vk, shift) : true;
    if (!self) return true;
    if (!keyDropped) DefaultKeyDown(vk, shift);
    // Goes by whole code points, so a character outside the basic plane is one KeyPress. KeyPress
    // runs even when KeyDown used up the key.
    for (char32_t c : event->text().toUcs4()) {
        if (!self) return true;
        TKeyChar ch = HandleKeyPress(c);
        if (ch && self) DefaultKeyPress(ch);
    }
    return true;
}

void TControl::keyPressEvent(QKeyEvent* event) {
    event->accept();
    KeyEvent(event, true);
}

void TControl::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    KeyEvent(event, false);
}

void TControl::wheelEvent(QWheelEvent* event) {
    event->accept();
    int delta = event->angleDelta().y();
    // A purely horizontal scroll has no vertical part and is swallowed.
    if (delta == 0) return;
    HandleMouseWheel(ShiftStateOf(event->modifiers(), event->buttons()), delta, event->globalPosition().toPoint());
}

void TControl::enterEvent(QEnterEvent*) {
    // During a press HandleMouseMove decides about enter and leave instead.
    if (!captured_) HandleMouseEnter();
}

void TControl::leaveEvent(QEvent*) {
    if (!captured_) HandleMouseLeave();
}

void TControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    GuardHandler([this] { DoEnter(); });
}

void TControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    GuardHandler([this] { DoExit(); });
}

void TControl::contextMenuEvent(QContextMenuEvent* event) {
    if (!popupMenu_) {
        // An ignored event goes on to the parent, whose menu can then open.
        event->ignore();
        return;
    }
    event->accept();
    // The menu takes over the mouse, so the press that opened it is forgotten here instead of
    // waiting for its release.
    captured_ = false;
    leftPressed_ = false;
    popupMenu_->PopupComponent = this;
    QPoint global = event->globalPos();
    popupMenu_->Popup(global.x(), global.y());
}

// Wrapped Qt widgets

void TControl::WrapInner(QWidget* inner) {
    inner_ = inner;
    inner->setParent(this);
    inner->setGeometry(rect());
    // The filter sees the inner widget's events before that widget does and can hold them back.
    inner->installEventFilter(this);
    inner->setMouseTracking(true);
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(inner)) {
        // A scroll area receives its mouse events on the viewport, which therefore needs the
        // filter as well.
        area->viewport()->installEventFilter(this);
        area->viewport()->setMouseTracking(true);
    }
    // SetFocus on the control then reaches the inner widget.
    setFocusProxy(inner);
    UpdateFocusPolicy();
    inner->show();
}

bool TControl::eventFilter(QObject* watched, QEvent* event) {
    auto* from = dynamic_cast<QWidget*>(watched);
    // Accepts the inner widget and its direct children, such as a viewport; other objects go to
    // the default.
    if (!inner_ || !from || (from != inner_ && from->parentWidget() != inner_)) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            MouseArgs a = ArgsOf(e, from, this);
            // Read before the handlers run, because a release ends the drag and must still be kept
            // from the inner widget.
            bool dragging = Drag().source == this && Drag().active;
            if (event->type() == QEvent::MouseMove) HandleMouseMove(a.shift, a.pos, a.global);
            else if (!a.valid) return false;
            else if (event->type() == QEvent::MouseButtonRelease) HandleMouseRelease(a.button, a.shift, a.pos, a.global);
            else HandleMousePress(a.button, a.shift, a.pos, a.global, event->type() == QEvent::MouseButtonDblClick);
            // Normally the inner widget gets the event after the handlers. During a drag it does
            // not, or it would select or scroll along.
            return dragging || (Drag().source == this && Drag().active);
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // The event sent further down comes through this filter again and has to pass
            // untouched.
            if (forwardingKey_) return false;
            auto* e = static_cast<QKeyEvent*>(event);
            uint16_t vk = VirtualKeyOf(*e);
            TShiftState shift = ShiftStateOf(e->modifiers());
            QPointer<TControl> self(this);
            if (event->type() == QEvent::KeyRelease) return e->isAutoRepeat() ? false : vk && HandleKeyUp(vk, shift);
            // Unlike in KeyEvent, a key without a virtual code counts as not dropped, so the inner
            // widget can still have it.
            bool keyDropped = vk && HandleKeyDown(vk, shift);
            if (!self) return true;
            QString text;
            bool textChanged = false;
            for (char32_t c : e->text().toUcs4()) {
                TKeyChar ch = HandleKeyPress(c);
                if (!self) return true;
                if (ch) text += QString::fromUcs4(&ch, 1);
                textChanged |= ch != c;
            }
            // Nothing was altered, so the original event goes on to the inner widget.
            if (!keyDropped && !textChanged) return false;
            if (keyDropped && text.isEmpty()) return true;
            // Pass on what the handlers left: the key without its text, or the text without its key.
            QKeyEvent forwarded(QEvent::KeyPress, keyDropped ? Qt::Key_unknown : e->key(), e->modifiers(), text);
            forwardingKey_ = true;
            QApplication::sendEvent(inner_, &forwarded);
            forwardingKey_ = false;
            return true;
        }
        case QEvent::Wheel: {
            auto* e = static_cast<QWheelEvent*>(event);
            int delta = e->angleDelta().y();
            // Returning true keeps the inner widget from scrolling once a handler has dealt with
            // the wheel.
            return delta != 0 &&
                   HandleMouseWheel(ShiftStateOf(e->modifiers(), e->buttons()), delta, e->globalPosition().toPoint());
        }
        case QEvent::Enter:
            if (!captured_) HandleMouseEnter();
            return false;
        case QEvent::Leave:
            // Moving from the inner widget to another part of the control is not a leave.
            if (!captured_ && !underMouse()) HandleMouseLeave();
            return false;
        case QEvent::FocusIn:
            // Focus sits on the inner widget, so OnEnter and OnExit have to be raised from its
            // events.
            GuardHandler([this] { DoEnter(); });
            return false;
        case QEvent::FocusOut:
            GuardHandler([this] { DoExit(); });
            return false;
        case QEvent::ContextMenu:
            if (!popupMenu_) return false;
            contextMenuEvent(static_cast<QContextMenuEvent*>(event));
            return true;
        default: return false;
    }
}

// ---- TWinControl, TGraphicControl, TCustomControl

TWinControl::TWinControl(TWinControl* parent) : TControl(parent) { UpdateFocusPolicy(); }

int TWinControl::ControlCount() const {
    int count = 0;
    // Counts direct TControl children; plain Qt helpers such as a tab bar are skipped, and
    // Controls numbers them the same way.
    for (QObject* child : children())
        if (dynamic_cast<TControl*>(child)) ++count;
    return count;
}

TControl* TWinControl::Controls(int index) const {
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TControl*>(child))
            if (index-- == 0) return control;
    return nullptr;
}

// Lays out the aligned children by carving strips off the client area. In 200 by 100, a top child
// 20 high takes the full width, a left child 50 wide then gets a height of 80, and a client child
// gets the remaining 150 by 80.
void TWinControl::AlignControls() {
    TRect area = ClientRect();
    auto place = [&](TAlign align) {
        for (QObject* child : children()) {
            auto* c = dynamic_cast<TControl*>(child);
            // Hidden children take no space. Among children with the same alignment, the order of
            // children() decides who is nearer the edge.
            if (!c || c->Align() != align || !c->Visible()) continue;
            switch (align) {
                case alTop:
                    c->setGeometry(area.Left, area.Top, area.Width(), c->Height());
                    area.Top += c->Height();
                    break;
                case alBottom:
                    c->setGeometry(area.Left, area.Bottom - c->Height(), area.Width(), c->Height());
                    area.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->setGeometry(area.Left, area.Top, c->Width(), std::max(0, area.Height()));
                    area.Left += c->Width();
                    break;
                case alRight:
                    c->setGeometry(area.Right - c->Width(), area.Top, c->Width(), std::max(0, area.Height()));
                    area.Right -= c->Width();
                    break;
                case alClient:
                    // Does not shrink the area, so several alClient children lie on top of each
                    // other.
                    c->setGeometry(area.Left, area.Top, std::max(0, area.Width()), std::max(0, area.Height()));
                    break;
                case alNone: break;
            }
        }
    };
    // The order is part of the layout: top and bottom get the full width, left and right fit
    // between them, and client takes the rest.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
}

void TWinControl::resizeEvent(QResizeEvent* event) {
    TControl::resizeEvent(event);
    // Comes after OnResize, so bounds changed by its handler are taken into account.
    AlignControls();
}

void TWinControl::paintEvent(QPaintEvent* event) {
    if (HasSurface()) {
        TControl::paintEvent(event);
        return;
    }
    // Without a surface the background is filled directly; a derived paintEvent can then draw over
    // it.
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(Color()));
}

void TWinControl::FontChanged() {
    for (QObject* child : children())
        if (auto* c = dynamic_cast<TControl*>(child)) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    for (QObject* child : children())
        if (auto* c = dynamic_cast<TControl*>(child); c && c->ParentColor()) {
            GuardHandler([c] { c->ColorChanged(); });
            c->Invalidate();
        }
}

TGraphicControl::TGraphicControl(TWinControl* parent) : TControl(parent) {
    SetParentColor(true);
    // A transparent surface lets the parent show through where nothing is drawn.
    UseSurface(false);
}

TCustomControl::TCustomControl(TWinControl* parent) : TWinControl(parent) {
    UseSurface(true);
    // The object counts as a TCustomControl from this constructor on, so the policy is worked out
    // again to drop focus by click.
    UpdateFocusPolicy();
}
