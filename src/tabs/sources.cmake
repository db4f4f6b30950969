# Window-free sources go to LIRN_CORE_SOURCES, the rest to LIRN_PLUGIN_SOURCES.
