#pragma once
// A one-line label in a bitmap face (MS Sans Serif) asked for bold. Such a
// face has no bold letters; Windows made them by striking each letter twice,
// one pixel apart, and widening it by that pixel. The label does the same with
// the face's own bitmaps at its pixel size. Where the face's file is missing,
// the face has no bitmaps of that size, or the label is not bold, it draws as
// any label, in the toolkit's substitute.

#include <QLabel>
#include <QRawFont>

class OverstruckLabel : public QLabel {
    Q_OBJECT
public:
    OverstruckLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The face at the label's font size, read from its file; invalid when the
    // label draws as a plain label.
    QRawFont m_face;
};
