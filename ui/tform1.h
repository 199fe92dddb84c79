// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: the net area, the controls beneath it, and the handlers
// that edit and run the net.
#pragma once

#include "chance.h"
#include "messagebox.h"
#include "net.h"
#include "ui_tform1.h"

#include <QTimer>

#include <functional>

class TForm1 : public QWidget, private Ui_TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    TNet net;
    QTimer Timer1;

    // The firing rule.
    void colorTransitions(bool B);
    void fire(int I, int J);
    void modifyValue(int I, int J, int N);
    // Fires one marked transition chosen at random, and says which; false
    // when none is marked.
    bool autoStep(NodePos *fired = nullptr);

    // Where chance comes from and where messages go; tests put their own here.
    std::function<std::uint32_t()> tickCount = millisecondsSinceBoot;
    std::function<int(std::uint32_t seed, int bound)> draw = drawBelow;
    std::function<void(const QString &text)> showMessage;

    // The picture of an arrow code's glyph; none for no arc.
    static QPixmap glyphFor(int code);

    // What a click on the net does now.
    TNetMode mode() const;
    // Tells a screen reader what just happened, without moving the keyboard.
    void announce(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void ShowGridBoxChange();
    void Shape1MouseUp(TItem &node, Qt::MouseButton button);
    void Image1Click(CellPos cell);
    void RunButtonClick();
    void backToEditbuttonClick();
    void Button1Click();
    void Timer1Timer();
    void BitBtn1Click();

    bool inRunMode() const { return !runPanel->isHidden(); }
    // The run panel and the controls it covers: only one of them can be seen and reached.
    void showRunPanel(bool shown);
    // The view, and whoever listens, learn of a new mode.
    void modeChanged();
};
