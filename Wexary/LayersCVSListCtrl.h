#pragma once
// The display page's layer list: one row a layer with moves, the layer's number as the row's item data.
#include "platform/ui/ListCtrl.h"

class WexaryController;

class LayersCVSListCtrl : public CListCtrl
{
public:
    explicit LayersCVSListCtrl(WexaryController* controller) : m_controller(controller) {}
    WexaryController* Controller() const { return m_controller; }

private:
    WexaryController* m_controller;
};
