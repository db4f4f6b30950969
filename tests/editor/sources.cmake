# Window-free tests go to LIRN_CORE_TEST_SOURCES, the rest to LIRN_PLUGIN_TEST_SOURCES.
