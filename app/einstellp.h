#pragma once
// The settings dialog "Einstellung": the level as six radio buttons and the (fixed)
// automatic level change.

#include <array>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TEinstellForm : public QDialog {
    Q_OBJECT

public:
    explicit TEinstellForm(QWidget* parent = nullptr);

    void Button1Click();

    // The six level radio buttons in level order.
    std::array<QRadioButton*, 6> levelButtons() const;
    // The checked level, 1 to 6, or 0 when none is checked.
    int checkedLevel() const;
    // Checks the radio button of level 1 to 6 (which unchecks the others).
    void checkLevel(int level);
    // Whether the level rises by itself after every five exercises.
    bool levelRisesByItself() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // German names and descriptions for a screen reader; the level buttons are named by their
    // captions already.
    void describeControls();

    // Controls, in creation order.
    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QRadioButton* bis10;
    QRadioButton* bis50;
    QRadioButton* bis100;
    QRadioButton* bis200;
    QRadioButton* bis500;
    QRadioButton* bis1000;
    QCheckBox* AutomatischHoherSchalten;
};

extern TEinstellForm* EinstellForm;
