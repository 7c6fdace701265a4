/*
 * Checks that alertsToFollow leaves out information alerts: an empty list gives 0, and one urgent,
 * one information and one attention alert give 2.
 */
#include "monitoring/AlertEngine.h"

#include <gtest/gtest.h>

using namespace veldra;

TEST(Alerts, TheBadgeCountsEveryAlertButInformation)
{
    EXPECT_EQ(alertsToFollow({}), 0);
    EXPECT_EQ(alertsToFollow({{AlertPriority::information, {}, {}, {}}}), 0);
    EXPECT_EQ(alertsToFollow({{AlertPriority::urgent, {}, {}, {}},
                              {AlertPriority::information, {}, {}, {}},
                              {AlertPriority::attention, {}, {}, {}}}),
              2);
}
