#pragma once

#include <QDialog>
#include <cstdint>

class TFormPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFormPassword(QWidget* parent = nullptr);

    bool AskProtectionPassword(); // true when the protection password was entered

    std::uint8_t ProtectionState = 0; // 0 off, 1 locked, 2 unlocked
};

extern TFormPassword* FormPassword;
