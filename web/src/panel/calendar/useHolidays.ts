import { useEffect, useState } from 'react';
import { fetchHolidayFile, loadHolidays, type Holidays } from './holidays';

const NO_HOLIDAYS: Holidays = { holidays: new Map(), workdays: new Set() };

// This year's holidays and working days, loaded once the calendar has mounted; none until they are.
export function useHolidays(): Holidays {
  const [holidays, setHolidays] = useState<Holidays>(NO_HOLIDAYS);
  useEffect(() => {
    let mounted = true;
    void loadHolidays({ storage: window.localStorage, fetchFile: fetchHolidayFile, now: new Date() }).then((found) => {
      if (mounted && found) setHolidays(found);
    });
    return () => {
      mounted = false;
    };
  }, []);
  return holidays;
}
