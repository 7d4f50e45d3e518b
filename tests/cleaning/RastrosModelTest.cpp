#include "RastrosModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(RastrosModel, StartsStoppedWithThirtyDays)
{
    RastrosModel model;
    EXPECT_EQ(model.fase(), RastrosModel::Fase::Parado);
    EXPECT_TRUE(model.itens().isEmpty());
    EXPECT_TRUE(model.marcados().isEmpty());
    EXPECT_TRUE(model.abertos().isEmpty());
    EXPECT_EQ(model.dias(), 30);

    QSignalSpy spy(&model, &RastrosModel::diasChanged);
    model.setDias(30);
    model.setDias(7);
    EXPECT_EQ(spy.count(), 1);
}
