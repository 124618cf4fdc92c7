#pragma once
// The control base of the form layer: every control is a QWidget with the VCL's properties,
// events and mouse and key semantics.
//
// Mouse: the control that got the press captures the mouse until the release; OnClick fires for
// a left release inside after a left press (not after a double-click); while captured, leaving
// and re-entering the control fire MouseLeave/MouseEnter at once. Keys carry Windows
// virtual-key codes; a form with KeyPreview sees every key first. Every handler call is guarded:
// an exception goes to the application's error box, never into Qt's event loop.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/VirtualKeys.h"

using TObject = QObject;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(TShiftFlag flag) : bits_(flag) {}
    constexpr bool Contains(TShiftFlag flag) const { return bits_ & flag; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr unsigned Bits() const { return bits_; }
    constexpr TShiftState operator|(TShiftState other) const { return FromBits(bits_ | other.bits_); }
    constexpr TShiftState& operator|=(TShiftState other) { bits_ |= other.bits_; return *this; }
    constexpr bool operator==(const TShiftState&) const = default;
    static constexpr TShiftState FromBits(unsigned bits) {
        TShiftState s;
        s.bits_ = bits;
        return s;
    }

private:
    unsigned bits_ = 0;
};
constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) { return TShiftState(a) | TShiftState(b); }

// A typed character (a Unicode code point); a handler sets it to 0 to drop it.
using TKeyChar = char32_t;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TCursor { crDefault, crArrow, crHandPoint, crIBeam, crSizeWE, crSizeNS, crSizeNWSE, crSizeNESW, crSizeAll,
               crDrag, crNoDrop, crHourGlass };

// Control styles: which mouse events a control makes of presses.
enum TControlStyleFlag : unsigned {
    csClickEvents = 1,   // a left press and release inside is a Click
    csDoubleClicks = 2,  // a second quick press is a DblClick; without it, it is another press
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, TKeyChar& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// Runs fn; an exception goes to the application's error box.
void GuardHandler(const std::function<void()>& fn);
template <typename Handler, typename... Args>
void Fire(const Handler& handler, Args&&... args) {
    if (handler) GuardHandler([&] { handler(std::forward<Args>(args)...); });
}

class TWinControl;
class TForm;
class TPopupMenu;

class TControl : public QWidget {
public:
    explicit TControl(TWinControl* parent);
    ~TControl() override;

    std::string Name() const;
    void SetName(const std::string& name);
    TWinControl* Parent() const;
    void SetParent(TWinControl* parent);
    // The form the control lies on (the form itself for a form).
    TForm* ParentForm() const;
    int Tag = 0;

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    TRect ClientRect() const { return Rect(0, 0, width(), height()); }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    bool Visible() const;
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const std::string& Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }

    // A carriage return (13) in a hint breaks its line.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }
    bool ShowHint() const;
    void SetShowHint(bool showHint);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool parentShowHint) { parentShowHint_ = parentShowHint; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode mode) { dragMode_ = mode; }
    unsigned ControlStyle() const { return controlStyle_; }
    void SetControlStyle(unsigned style) { controlStyle_ = style; }

    // Later-created siblings lie above earlier ones.
    void BringToFront();
    void SendToBack();
    // The control's shape (window region); an empty region removes it.
    void SetRegion(const QRegion& region);

    // Invalidate repaints later, Repaint at once.
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }

    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();
    // Captures the mouse outside a press (VCL MouseCapture), or releases it.
    void SetMouseCapture(bool capture);
    bool MouseCapture() const { return captured_; }

    // A drag with this control as its source; it starts once the mouse has moved by the
    // threshold (-1: the system drag distance), or at once when immediate.
    void BeginDrag(bool immediate, int threshold = -1);
    void EndDrag(bool drop);
    bool Dragging() const;

    // One line of "Key=Value" pairs describing the control (automation's dump).
    virtual std::string DescribeState() const;

    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnResize, OnMouseEnter, OnMouseLeave, OnStartDrag;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // The VCL's overridable steps; each default fires its event.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void KeyPress(TKeyChar& key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void Resize();
    virtual void EnabledChanged();
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void CaptionChanged();
    // True when a handler marked the turn handled; MousePos is in screen coordinates.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual bool DragOver(TObject* source, int x, int y, TDragState state);
    virtual void DragDrop(TObject* source, int x, int y);
    virtual void DoStartDrag();
    virtual void DoEndDrag(TObject* target, int x, int y);

    // Input as the window system delivers it (also used by automation and tests).
    void HandleMousePress(TMouseButton button, TShiftState shift, QPoint pos, QPoint globalPos, bool doubleClick);
    void HandleMouseMove(TShiftState shift, QPoint pos, QPoint globalPos);
    void HandleMouseRelease(TMouseButton button, TShiftState shift, QPoint pos, QPoint globalPos);
    // Answers true when the key was dropped (no default handling follows).
    bool HandleKeyDown(uint16_t key, TShiftState shift);
    bool HandleKeyUp(uint16_t key, TShiftState shift);
    // The character after the handlers (0 when dropped).
    TKeyChar HandleKeyPress(TKeyChar key);
    bool HandleMouseWheel(TShiftState shift, int wheelDelta, QPoint globalPos);
    void HandleMouseEnter();
    void HandleMouseLeave();

protected:
    // What a native control does with a press before the VCL sees it (a list selects a line).
    virtual void DefaultMouseDown(TMouseButton button, TShiftState shift, int x, int y) {}
    // What a native control does with a key or a character the handlers let through.
    virtual void DefaultKeyDown(uint16_t key, TShiftState shift) {}
    virtual void DefaultKeyPress(TKeyChar key) {}
    // What a native control does with a wheel turn nobody handled; true when it used it.
    virtual bool DefaultMouseWheel(TShiftState shift, int wheelDelta) { return false; }

    // A retained surface the control paints with Paint(); drawing on Canvas() outside Paint
    // stays on screen until the control is invalidated. Opaque surfaces start filled with Color.
    void UseSurface(bool opaque);
    bool HasSurface() const { return surface_ != nullptr; }
    TCanvas& SurfaceCanvas();
    virtual void Paint() {}

    // Stores a property's new value and repaints when it changed.
    template <typename T>
    void SetAndInvalidate(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Invalidate();
    }
    // Qt's focus policy from TabStop and the kind of control.
    void UpdateFocusPolicy();
    // Routes the input of a Qt widget that fills this control through it.
    void WrapInner(QWidget* inner);
    QWidget* Inner() const { return inner_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TWinControl;
    struct Surface;
    void ParentFontChanged();
    void ApplyFontToWidget();
    bool KeyEvent(QKeyEvent* event, bool press);

    TAlign align_ = alNone;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    TFont font_;
    bool parentFont_ = true;
    bool fontFromParent_ = false;
    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TPopupMenu* popupMenu_ = nullptr;
    bool tabStop_ = false;
    TCursor cursor_ = crDefault;
    TDragMode dragMode_ = dmManual;
    unsigned controlStyle_ = csClickEvents | csDoubleClicks;

    bool captured_ = false;
    bool explicitCapture_ = false;
    bool leftPressed_ = false;
    bool mouseInside_ = false;
    bool forwardingKey_ = false;
    int wheelAccumulator_ = 0;
    std::optional<QPoint> lastPressGlobal_;
    std::unique_ptr<Surface> surface_;
    QWidget* inner_ = nullptr;
};

// A control that can hold others and take the focus.
class TWinControl : public TControl {
public:
    explicit TWinControl(TWinControl* parent);
    int ControlCount() const;
    TControl* Controls(int index) const;
    // Lays out the children that have an Align.
    void AlignControls();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void FontChanged() override;
    void ColorChanged() override;
};

// A control without a window of its own: drawn by Paint on its parent's background.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TWinControl* parent);
    TCanvas& Canvas() { return SurfaceCanvas(); }
};

// A windowed control drawn by Paint on its Color.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TWinControl* parent);
    TCanvas& Canvas() { return SurfaceCanvas(); }
};

// The virtual-key code of a Qt key event (0 when it has none) and the shift state of modifiers.
uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// The same for an event; a letter of another layout (Cyrillic) gives the key's Latin letter by
// its key code (xkb), as Windows gives the key's code whatever the layout.
uint16_t VirtualKeyOf(const QKeyEvent& event);
int QtKeyOf(uint16_t virtualKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
Qt::KeyboardModifiers ModifiersOf(TShiftState shift);
// DrawText's horizontal flag for an alignment.
unsigned AlignmentFlags(TAlignment alignment);
// A text as DescribeState shows it: in double quotes.
std::string QuotedText(const std::string& text);
// The pointer's screen position as the last mouse event over a control reported it (the
// system's before any), so synthesized input moves it too.
TPoint GetCursorPos();
// Releases the mouse capture of whatever control holds it.
void ReleaseCapture();
// The control under a screen point (nullptr when none).
TControl* FindControlAt(TPoint screenPoint);
