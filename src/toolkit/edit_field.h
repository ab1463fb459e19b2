// qvEditField: the toolkit's single text entry. It wraps a Win32 "EDIT"
// child window and subclasses its window procedure, so that the toolkit
// decides what Enter, Tab, Escape, a space, a Ctrl+click and a loss of focus
// mean. The field keeps a committed text (what Escape brings back) and the
// text its parent was last told about; it commits on Enter or Tab, reverts on
// Escape, and tells its parent through sendCommand with its own window id as
// the source id:
//   -12345, 1, 0   a commit (Enter, Tab)
//   0              a change found when the focus goes, or a revert (Escape)
//   2              Tab, after its commit
//   the address    a Ctrl+click (the field's address, its low 32 bits)
#pragma once

#include <windows.h>

#include "toolkit/control.h"

// Texts of a field hold at most 255 characters.
constexpr int kEditTextCapacity = 256;

class qvEditField : public qvControl {
public:
    // The three arguments after upperCase are not used.
    qvEditField(const qvRect& bounds, qvWindow* parent, int windowId, bool digitsOnly,
                bool multiLine, bool storedFlag, bool upperCase, int unused1, int unused2,
                int unused3, bool allowEmpty, bool quietCommit);
    ~qvEditField() override;

    void getClassName(char* buffer) override;
    void setBounds(const qvRect& rect) override;
    void focusTextEntry() override;
    bool onKeyDown(qvEvent& event) override;
    bool isPopup() override { return false; }
    DWORD getExtendedStyle() override { return WS_EX_CLIENTEDGE; }
    DWORD getWindowStyle() override;
    void getWindowClassName(char* buffer) override;
    void initFields() override;
    void redraw() override { markForRedraw(); }
    void disable() override;
    void enable() override;
    bool focusFirst() override;
    bool focusLast() override;
    void notify(int value, int kind) override;

    virtual void setRange(double minimum, double maximum);
    virtual void setSteps(double step1, double step2, double step3);
    virtual void setText(const char* text);
    virtual void setInt(int n);
    virtual void setDouble(double x);
    // The shown text, whole (up to 255 characters), into a buffer of
    // capacity bytes.
    virtual void getText(char* buffer, int capacity = kEditTextCapacity);
    virtual int getInt();
    virtual double getDouble();
    virtual void notifyParent() { notify(0, kEventOther); }
    virtual void commit();
    virtual void revert();
    virtual bool hasFocus();
    virtual void setCommitWhenHidden(bool on) { commitWhenShown = on; }
    virtual void setLimitValue(int n) {
        limitValue = n;
        limitSet = true;
    }
    virtual int getLimitValue() { return limitSet ? limitValue : 0; }
    virtual void commitIfChanged();
    virtual void setUserFlag(bool on) { userFlag = on; }
    virtual bool getUserFlag() { return userFlag; }
    virtual void doNothing() {}

    double getMinimum() const { return minimum; }
    double getMaximum() const { return maximum; }
    const char* getCommittedText() const { return committedText; }

    static LRESULT CALLBACK fieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT callEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onCharacter(HWND hwnd, WPARAM c, LPARAM lParam);
    // The character filter: digits-only and upper-case rules, then the
    // EDIT window's own procedure.
    LRESULT filterCharacter(HWND hwnd, WPARAM c, LPARAM lParam);
    void commitText();

    WNDPROC editProc = nullptr;
    HFONT font = nullptr;
    double minimum = 0;
    double maximum = 0;
    double steps[3] = {1, 1, 10};
    bool digitsOnly = false;
    bool multiLine = false;
    bool storedFlag = false;
    bool upperCase = false;
    bool limitSet = false;
    int limitValue = 0;
    bool quietCommit = false;
    bool commitWhenShown = false;
    bool allowEmpty = false;
    char committedText[kEditTextCapacity] = {};
    char notifiedText[kEditTextCapacity] = {};
    bool userFlag = false;
};
