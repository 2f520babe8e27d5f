#include "TSplash.h"

TSplash* Splash = nullptr;

TSplash::TSplash(QWidget* parent)
    : QWidget(parent)
{
}
