#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ResourceModule, TheSwitchMakesTheLibrarysModuleCurrentAndPutsThePreviousBack)
{
    HINSTANCE const library = DravinGeneric::GetChookResourceHandle();
    ASSERT_NE(library, nullptr);
    HINSTANCE const program = AfxGetResourceHandle();
    ASSERT_NE(program, library);
    EXPECT_TRUE(LoadResourceString(98, nullptr).IsEmpty());
    {
        DravinGeneric::ResourceSwitch const resources;
        EXPECT_EQ(AfxGetResourceHandle(), library);
        EXPECT_FALSE(LoadResourceString(98, nullptr).IsEmpty());
        {
            // Already current: nothing changes, nothing is put back.
            DravinGeneric::ResourceSwitch const inner;
            EXPECT_EQ(AfxGetResourceHandle(), library);
        }
        EXPECT_EQ(AfxGetResourceHandle(), library);
    }
    EXPECT_EQ(AfxGetResourceHandle(), program);

    try
    {
        DravinGeneric::ResourceSwitch const resources;
        throw std::runtime_error("work failed");
    }
    catch (std::runtime_error const&)
    {
    }
    EXPECT_EQ(AfxGetResourceHandle(), program);
}
